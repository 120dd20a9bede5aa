#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

bool installChineseTranslations()
{
    // Calendars and date boxes name months and weekdays in Chinese, whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString name = QStringLiteral("qtbase_zh_CN");
    QCoreApplication *application = QCoreApplication::instance();
    if (application->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly))
        return true; // installed before
    auto *translator = new QTranslator(application);
    translator->setObjectName(name);
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace app
