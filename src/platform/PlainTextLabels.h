#pragma once
// Installed once on the application: every label shows its text as plain text. Labels show stored
// and remote texts (a notice, a shop's, a member's or an item's name, a support reply) that may
// look like markup; none of the program's own captions is markup, so no label reads its text as
// rich text. A label that chose a format itself keeps it.
#include <QObject>

class QCoreApplication;

class PlainTextLabels : public QObject
{
    Q_OBJECT
public:
    // Installs the filter on the application; a second call does nothing.
    static void install(QCoreApplication *application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PlainTextLabels(QObject *parent) : QObject(parent) {}
};
