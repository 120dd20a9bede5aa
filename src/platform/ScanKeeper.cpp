#include "platform/ScanKeeper.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace {

QPointer<QWidget> counterWidget;
ScanKeeper::Receiver counterReceiver;
QList<ScanKeeper *> openKeepers; // innermost last

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A key that types a character: no command modifier, and printable text.
bool typesCharacter(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

// A widget whose characters are its own: a field the cashier can type into.
bool takesText(const QWidget *w)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return !edit->isReadOnly() && edit->isEnabled();
    if (const auto *edit = qobject_cast<const QTextEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return !spin->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable();
    return false;
}

} // namespace

void ScanKeeper::setCounter(QWidget *counter, Receiver receiver)
{
    counterWidget = counter;
    counterReceiver = std::move(receiver);
}

void ScanKeeper::removeCounter(const QWidget *counter)
{
    if (counterWidget == counter) {
        counterWidget = nullptr;
        counterReceiver = nullptr;
    }
}

std::unique_ptr<ScanKeeper> ScanKeeper::forWindow(QWidget *window)
{
    if (!window || !counterWidget)
        return nullptr;
    // Anything opened above a box or window of the counter belongs to the counter too.
    if (openKeepers.isEmpty()) {
        if (!counterWidget->isVisible())
            return nullptr;
        const QWidget *active = QApplication::activeWindow();
        if (active && active != counterWidget->window())
            return nullptr;
    }
    return std::unique_ptr<ScanKeeper>(new ScanKeeper(window));
}

ScanKeeper::ScanKeeper(QWidget *window)
    : m_window(window)
{
    openKeepers.append(this);
    qApp->installEventFilter(this);
}

ScanKeeper::~ScanKeeper()
{
    qApp->removeEventFilter(this);
    openKeepers.removeOne(this);
    if (!m_kept.isEmpty() && counterReceiver) {
        const Receiver receiver = counterReceiver; // the receiver may open boxes of its own
        receiver(m_kept);
    }
}

QWidget *ScanKeeper::keyTarget(QWidget *watched) const
{
    // A key a field ignored goes on to the field's parents: it is still the field's key.
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == watched || watched->isAncestorOf(focus)))
        return focus;
    return watched;
}

bool ScanKeeper::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!m_window || widget->window() != m_window || m_window->property(HandlesScansProperty).toBool())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (isEnter(key->key())) {
        if (m_kept.unfinished.isEmpty())
            return false; // the cashier's own Enter
        if (type == QEvent::ShortcutOverride) {
            // No shortcut of the window (its Enter key) takes this Enter: it comes as a key press,
            // to be swallowed below.
            key->accept();
            return true;
        }
        // The end of a scan: the code is kept, and nothing is answered.
        m_kept.codes.append(m_kept.unfinished);
        m_kept.unfinished.clear();
        return true;
    }
    if (!typesCharacter(*key) || takesText(keyTarget(widget)))
        return false;
    if (type == QEvent::ShortcutOverride) {
        key->accept();
        return true;
    }
    m_kept.unfinished += key->text();
    return true;
}
