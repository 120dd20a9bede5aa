/*
 * Builds the settings tab strip of seven pages and runs per-page work whenever a tab becomes
 * current. Each page is an empty widget with a vertical layout that other code fills through
 * setPageContent. Page enum values serve as tab indexes and as indexes into m_pages and m_loaders,
 * so the captions list and the order of addTab must follow the enum. A tab switch calls
 * loadSettingsPage, which turns away accounts without the settings right, syncs the printing check
 * boxes from the context, opens the database settings as a window instead of a page, and then
 * calls any loader registered with setPageLoader.
 */
#include "shell/SettingsTab.h"

#include "context/AppContext.h"
#include "context/Rights.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QVBoxLayout>

namespace shell {

SettingsTab::SettingsTab(AppContext &context, QWidget *parent)
    : QTabWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("选择夹3"));

    auto emptyPage = [this](const QString &name) {
        auto *page = new QWidget(this);
        page->setObjectName(name);
        new QVBoxLayout(page);
        return page;
    };
    // Only the shop setup page is wrapped in a scroll area. The tab holds the scroll area while
    // m_pages keeps the inner page, so page(ShopSetup) and setPageContent reach the scrolled
    // content, not the scroll area.
    auto *shopScroll = new QScrollArea(this);
    shopScroll->setObjectName(QStringLiteral("店铺初始设置页"));
    shopScroll->setWidgetResizable(true);

    m_pages[Accounts] = emptyPage(QStringLiteral("帐号权限管理"));
    m_pages[Suppliers] = emptyPage(QStringLiteral("供货来源管理"));
    m_pages[ShopSetup] = emptyPage(QStringLiteral("店铺初始设置"));
    m_pages[Printing] = emptyPage(QStringLiteral("票据打印设置"));
    m_pages[Log] = emptyPage(QStringLiteral("系统日志查看"));
    m_pages[Help] = emptyPage(QStringLiteral("系统帮助"));
    m_pages[Database] = emptyPage(QStringLiteral("配置数据库"));
    shopScroll->setWidget(m_pages[ShopSetup]);

    const QStringList captions{QStringLiteral("帐号权限管理"), QStringLiteral("供货来源管理"),
                               QStringLiteral("店铺初始设置"), QStringLiteral("票据打印设置"),
                               QStringLiteral("系统日志查看"), QStringLiteral("系统帮助"),
                               QStringLiteral("配置数据库")};
    for (int i = 0; i < PageCount; ++i)
        addTab(i == ShopSetup ? static_cast<QWidget *>(shopScroll) : m_pages[i], captions[i]);

    // Connected after the tabs are added, so making the first added tab current does not load a
    // page before any loader is set.
    connect(this, &QTabWidget::currentChanged, this, &SettingsTab::loadSettingsPage);
}

QWidget *SettingsTab::page(Page page) const
{
    // Any value outside 0..PageCount-1 gives nullptr, which setPageContent treats as nothing to
    // do.
    return page >= 0 && page < PageCount ? m_pages[page] : nullptr;
}

void SettingsTab::setPageContent(Page page, QWidget *content)
{
    QWidget *holder = this->page(page);
    // Content goes into the layout each page got in the constructor; a null content or an unknown
    // page is ignored silently.
    if (!holder || !content || !holder->layout())
        return;
    holder->layout()->addWidget(content);
}

void SettingsTab::setPageLoader(Page page, std::function<void()> loader)
{
    // An out-of-range page drops the loader; passing an empty function clears the page's loader.
    if (page >= 0 && page < PageCount)
        m_loaders[page] = std::move(loader);
}

void SettingsTab::loadSettingsPage(int index)
{
    // Nothing of a settings page is loaded, nor the database settings opened, for an account
    // without 系统设置, however the tab came to show the page.
    if (!rights::hasRight(m_context, rights::SettingsRight))
        return;
    switch (index) {
    case Printing:
        if (auto *box = m_pages[Printing]->findChild<QCheckBox *>(QStringLiteral("选择框9")))
            box->setChecked(isFlagOn(m_context.receiptPrintFlag));
        if (auto *box = m_pages[Printing]->findChild<QCheckBox *>(QStringLiteral("打标签框")))
            box->setChecked(isFlagOn(m_context.labelPrintFlag));
        break;
    case Database:
        // The database settings open as a window; the tab goes on showing 系统帮助 behind it.
        setCurrentIndex(Help);
        if (m_openDatabaseSettings)
            m_openDatabaseSettings();
        return;
    default:
        break;
    }
    // Loaders run after the switch, so the printing boxes are already synced from the context when
    // Printing's loader runs.
    if (index >= 0 && index < PageCount && m_loaders[index])
        m_loaders[index]();
}

} // namespace shell
