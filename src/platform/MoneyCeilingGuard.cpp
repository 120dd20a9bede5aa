#include "platform/MoneyCeilingGuard.h"

#include "platform/MessageSeam.h"
#include "platform/NumberText.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

MoneyCeilingGuard *MoneyCeilingGuard::attach(QLineEdit *box)
{
    return box ? new MoneyCeilingGuard(box) : nullptr;
}

QString MoneyCeilingGuard::refusal(const QString &before, const QString &after)
{
    return moneyWithinCeiling(after) || !moneyWithinCeiling(before) ? QString() : moneyCeilingText();
}

MoneyCeilingGuard::MoneyCeilingGuard(QLineEdit *box)
    : QObject(box), m_box(box), m_shown(box->text()), m_typingStart(box->text())
{
    // A line edit tells of the user's change (textEdited) before it tells of the new text
    // (textChanged): the check sees the text the change replaced. The box's own text is kept, not
    // the signal's, as the news of a refused change comes after the box took its text back.
    connect(box, &QLineEdit::textEdited, this, &MoneyCeilingGuard::check);
    connect(box, &QLineEdit::textChanged, this, [this] {
        m_shown = m_box->text();
        // A text the program sets (a stored amount shown) is where the next typing starts.
        if (!m_userEdit)
            m_typingStart = m_shown;
        m_userEdit = false;
    });
    box->installEventFilter(this);
}

bool MoneyCeilingGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
            if (m_refusing)
                return true;
            m_typedKey = event->type() == QEvent::InputMethod
                         || !(static_cast<QKeyEvent *>(event)->modifiers() & Qt::ControlModifier);
            break;
        case QEvent::FocusIn:
            m_typingStart = m_box->text();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            m_typedKey = false; // what changes the text next is a paste or a drop
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void MoneyCeilingGuard::check(const QString &text)
{
    m_userEdit = true;
    const QString refused = refusal(m_shown, text);
    if (refused.isEmpty())
        return;
    m_userEdit = false;
    m_box->setText(m_typedKey ? m_typingStart : m_shown);
    m_box->selectAll();
    m_refusing = true;
    MessageSeam::message(m_box->parentWidget(), QString(), refused);
    m_refusing = false;
}
