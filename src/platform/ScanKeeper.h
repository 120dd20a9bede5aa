#pragma once
// A scanner types into whatever holds the keyboard. While a box or window opened from the counter
// holds it, the characters of a scan are not its answer: the keeper of that box takes every
// printable character typed where no text is taken (a box's buttons, a list), and the Enter that
// ends them answers nothing and closes nothing. The box closes only by the cashier's own Enter,
// Esc or click; then what was kept goes to the counter, which holds it in its scan box.
//
// The message seam makes one keeper for each box or modal window it opens while the counter is
// shown, and for anything opened above such a box or window.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

class ScanKeeper : public QObject
{
public:
    // What was kept while one box or window was open: the codes an Enter ended, in order, and the
    // characters typed after the last of them that no Enter ended.
    struct Kept
    {
        QStringList codes;
        QString unfinished;
        bool isEmpty() const { return codes.isEmpty() && unfinished.isEmpty(); }
    };
    using Receiver = std::function<void(const Kept &)>;

    // The counter: boxes and windows opened while it is shown keep scans and hand them to
    // `receiver` as they close. One counter at a time; a later one takes the place of an earlier.
    static void setCounter(QWidget *counter, Receiver receiver);
    // Ends the counter's keeping, if `counter` is the one registered.
    static void removeCounter(const QWidget *counter);

    // The keeper of a box or window about to open, or none when it is not opened from the counter.
    static std::unique_ptr<ScanKeeper> forWindow(QWidget *window);

    // A window that deals with scans typed into it itself has this property set true: its keeper
    // leaves its keys alone, but boxes it opens keep theirs.
    static constexpr const char *HandlesScansProperty = "handlesScansItself";

    ~ScanKeeper() override; // hands what was kept to the counter
    ScanKeeper(const ScanKeeper &) = delete;
    ScanKeeper &operator=(const ScanKeeper &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScanKeeper(QWidget *window);
    // The widget the key is for: the one with the keyboard, when it is `watched` or inside it.
    QWidget *keyTarget(QWidget *watched) const;

    QPointer<QWidget> m_window;
    Kept m_kept;
};
