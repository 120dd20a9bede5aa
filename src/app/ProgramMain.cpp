#include "app/ProgramMain.h"

#include "app/Assembly.h"
#include "app/ProgramWide.h"
#include "context/AppContext.h"
#include "platform/ProgramDir.h"
#include "printing/DeviceReceiptPrinter.h"
#include "printing/LabelPrint.h"
#include "shell/LoginWindow.h"

#include <QApplication>
#include <cstdio>

namespace app {

int programMain(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Qt's texts in Chinese; one-line fields drop every control character, tab and line breaks
    // included, multi-line boxes keep tab and line breaks and drop the rest; stored and remote
    // texts show as they are, never as markup.
    installProgramWide(&application);
    QString error;
    if (!ProgramDir::initFromArguments(QApplication::arguments(), &error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 2;
    }
    // The context (and the one shop connection it holds) lives inside this function, so the
    // connection closes while the application and Qt's register of connections still exist.
    AppContext context;
    // Receipts and labels go to the default printer.
    return shell::programStart(context, assembleMainPages(std::make_shared<printing::DeviceLabelPrinter>(),
                                                          std::make_shared<printing::DeviceReceiptPrinter>(context)));
}

} // namespace app
