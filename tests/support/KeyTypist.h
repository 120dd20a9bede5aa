#pragma once
// Keys typed as a scanner or a cashier types them: one step every few milliseconds, each key
// pressed and released in the window that holds the keyboard when it arrives. The steps go on
// from the event loop of whatever box or window the keys opened, as keys arriving from the
// keyboard do, so a test types straight through nested message boxes and modal windows.
#include <QGuiApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace testsupport {

class KeyTypist : public QObject
{
public:
    explicit KeyTypist(int delayMs = 2) : m_delay(delayMs) {}

    // A code's characters and the Enter that ends it, as a scanner sends them.
    KeyTypist &scan(const QString &code)
    {
        for (QChar ch : code)
            m_steps.append(Step{ch, Qt::Key_unknown, {}, {}, {}});
        return key(Qt::Key_Return);
    }
    // One key (Enter, Esc, an arrow).
    KeyTypist &key(Qt::Key key)
    {
        m_steps.append(Step{QChar(), key, {}, {}, {}});
        return *this;
    }
    // Waits (typing nothing) until `ready` holds, as a cashier looks before she types on.
    KeyTypist &waitUntil(const QString &what, std::function<bool()> ready)
    {
        m_steps.append(Step{QChar(), Qt::Key_unknown, std::move(ready), {}, what});
        return *this;
    }
    // Runs `action` at this point (a click, a look at what shows), then goes on.
    KeyTypist &then(std::function<void()> action)
    {
        m_steps.append(Step{QChar(), Qt::Key_unknown, {}, std::move(action), {}});
        return *this;
    }

    void start() { QTimer::singleShot(m_delay, this, [this] { next(); }); }
    bool finished() const { return m_next >= m_steps.size(); }
    // What the typing waits for now, for a failure's message.
    QString waitingFor() const { return finished() ? QString() : m_steps.at(m_next).what; }

private:
    struct Step
    {
        QChar character;
        Qt::Key key;
        std::function<bool()> ready;
        std::function<void()> action;
        QString what;
    };

    void next()
    {
        if (finished())
            return;
        const Step step = m_steps.at(m_next);
        QWindow *target = QGuiApplication::focusWindow();
        if ((step.ready && !step.ready()) || (!step.ready && !step.action && !target)) {
            QTimer::singleShot(m_delay, this, [this] { next(); });
            return;
        }
        ++m_next;
        // The next step is due whether or not this one opens a box that runs its own loop.
        QTimer::singleShot(m_delay, this, [this] { next(); });
        if (step.action) {
            step.action();
        } else if (!step.character.isNull()) {
            const char c = step.character.toLatin1();
            QTest::keyClick(target, c);
        } else if (step.key != Qt::Key_unknown) {
            QTest::keyClick(target, step.key);
        }
    }

    int m_delay;
    QList<Step> m_steps;
    qsizetype m_next = 0;
};

} // namespace testsupport
