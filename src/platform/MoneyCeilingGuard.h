#pragma once
// Keeps an amount box within the money ceiling as the user changes it. A key, a paste or a drop that
// takes the amount beyond the ceiling is refused at once: the box shows its text from before again
// (for keys, the text it held when the typing into it began, so a scanned code's first digits do
// not stay), wholly selected so that the amount typed next replaces it, and the user is told why.
// Keys that come while the refusal is read (a scanner's last digits and its Enter) were meant for
// the amount it refused: none of them is typed. A box that held such an amount already (read from
// a row stored before money had a ceiling) may still be edited. Texts the program sets are left alone.
#include <QObject>
#include <QString>

class QLineEdit;

class MoneyCeilingGuard : public QObject
{
    Q_OBJECT
public:
    // Guards the box for as long as it lives (the guard is its child).
    static MoneyCeilingGuard *attach(QLineEdit *box);

    // A change from `before` to `after`: the refusal, "" when the change may stand.
    static QString refusal(const QString &before, const QString &after);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MoneyCeilingGuard(QLineEdit *box);
    void check(const QString &text);

    QLineEdit *m_box;
    QString m_shown;        // the box's text before the change being checked
    QString m_typingStart;  // the box's text when the typing into it began
    bool m_typedKey = false; // the change being checked comes from a typed key, not a paste
    bool m_refusing = false; // the refusal is being shown
    bool m_userEdit = false; // the text changes by the user's edit, not by the program
};
