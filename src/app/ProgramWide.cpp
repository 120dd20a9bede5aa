/*
 * Installs Chinese Qt translations, a control-character filter and plain-text labels on the
 * application before any window opens.
 */
#include "app/ProgramWide.h"

#include "app/Translations.h"
#include "platform/ControlCharFilter.h"
#include "platform/PlainTextLabels.h"

#include <QApplication>

namespace app {

void installProgramWide(QApplication *application)
{
    installChineseTranslations();
    ControlCharFilter::install(application);
    PlainTextLabels::install(application);
}

} // namespace app
