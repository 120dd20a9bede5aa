#include "platform/PlainTextLabels.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

void PlainTextLabels::install(QCoreApplication *application)
{
    if (!application || application->findChild<PlainTextLabels *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new PlainTextLabels(application));
}

bool PlainTextLabels::eventFilter(QObject *watched, QEvent *event)
{
    // A widget is polished once, before it is first shown; the label shows its text anew when its
    // format changes, whenever the text was set.
    if (event->type() == QEvent::Polish) {
        if (auto *label = qobject_cast<QLabel *>(watched); label && label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
    }
    return QObject::eventFilter(watched, event);
}
