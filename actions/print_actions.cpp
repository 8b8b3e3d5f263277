// PrintPage ... PrintSetup: the printing actions. They read and check their
// parameters and decide about the print dialog; the printer (PrinterHost)
// draws the jobs. Printing errors are exception reports; a picture that
// cannot be loaded and a size with no area set [LastError] (where printing
// would otherwise end without a word, or divide by zero).
#include "actions/action_families.h"
#include "actions/print_values.h"
#include "hosts/printer_host.h"
#include "language/action_call.h"
#include "language/action_registry.h"
#include "language/interpreter_errors.h"

#include <algorithm>
#include "variables/variable_store.h"

namespace tavrin {

namespace {

PrinterHost& printer(ActionCall& call)
{
    return *call.services.printer;
}

// The print dialog of the page and picture jobs: skipped with the bypass
// setting; false when it was cancelled.
bool dialogGoesOn(ActionCall& call)
{
    PrinterHost& p = printer(call);
    return p.bypassDialog() || p.printDialog();
}

// What a job's end tells the script.
void report(ActionCall& call, const PrintResult& result)
{
    switch (result.outcome) {
    case PrintOutcome::Printed:
    case PrintOutcome::Cancelled: break;
    case PrintOutcome::NotLoaded:
        call.variables().setLastErrorText(result.reason.isEmpty() ? QStringLiteral("The picture cannot be loaded.")
                                                                  : result.reason);
        break;
    case PrintOutcome::NothingToPrint:
        call.variables().setLastErrorText(QStringLiteral("Nothing to print: the width or height is zero."));
        break;
    case PrintOutcome::Failed: call.services.dialogs->exceptionReport(result.reason); break;
    }
}

void printPicture(ActionCall& call, const PictureSize& size)
{
    report(call, printer(call).printPicture(call.parameter(1), size));
}

void printImageFileAction(ActionCall& call)
{
    call.variables().clearLastErrorText();
    if (!dialogGoesOn(call))
        return;
    PictureSize size;
    size.scalePercent = print_values::scalePercent(call.parameter(2));
    printPicture(call, size);
}

void printImageFileWHAction(ActionCall& call)
{
    call.variables().clearLastErrorText();
    if (!dialogGoesOn(call))
        return;
    PictureSize size;
    size.widthInches = print_values::inches(call.parameter(2));
    size.heightInches = print_values::inches(call.parameter(3));
    printPicture(call, size);
}

void printPageAction(ActionCall& call)
{
    if (!dialogGoesOn(call))
        return;
    NavigationHost& nav = *call.services.navigation;
    const QString which = call.parameter(1);
    const bool finalMode = call.parameter(2).compare(QLatin1String("Final"), Qt::CaseInsensitive) == 0;
    QList<int> pages;
    QStringList names;
    if (which.isEmpty() || which.compare(QLatin1String("Current"), Qt::CaseInsensitive) == 0) {
        pages.append(nav.currentPageIndex());
    } else if (which.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0) {
        for (int i = 1; i < nav.pageCount(); ++i)
            pages.append(i);
    } else {
        names = which.split(QLatin1Char('|'));
    }
    // Pages named in a list are looked up one at a time, so the pages
    // before a name that does not exist have been printed when it is
    // reported.
    for (qsizetype i = 0; i < (names.isEmpty() ? pages.size() : names.size()); ++i) {
        int index = 0;
        if (names.isEmpty()) {
            index = pages.at(i);
        } else {
            index = nav.findPage(names.at(i));
            if (index < 1) {
                call.fail(script_error::NoSuchPage, names.at(i));
                return;
            }
        }
        const PrintResult result = printer(call).printPage(index, finalMode);
        report(call, result);
        if (result.outcome == PrintOutcome::Failed)
            return;
    }
}

// The name of a publication file without its folder ("\" and "/" both
// separate, as in the names the publication was built with).
QString withoutFolder(const QString& file)
{
    const qsizetype slash = std::max(file.lastIndexOf(QLatin1Char('\\')), file.lastIndexOf(QLatin1Char('/')));
    return file.mid(slash + 1);
}

void printTextFileAction(ActionCall& call)
{
    call.variables().clearLastErrorText();
    PrinterHost& p = printer(call);
    TextPrintJob job{call.parameter(3), withoutFolder(call.parameter(3)), call.parameter(1), call.parameter(2),
                     !p.bypassDialog()};
    report(call, p.printText(job));
}

void setPrinterOrientationAction(ActionCall& call)
{
    printer(call).setLandscape(call.parameter(1).compare(QLatin1String("Landscape"), Qt::CaseInsensitive) == 0);
}

void printSetupAction(ActionCall& call)
{
    const bool ok = printer(call).printDialog();
    call.variables().assignVariable(call.parameter(1), ok ? QStringLiteral("True") : QStringLiteral("False"));
}

}  // namespace

void registerPrintActions(HandlerBinder& bind)
{
    bind("PrintPage", printPageAction);
    bind("PrintImageFile", printImageFileAction);
    bind("PrintImageFileWH", printImageFileWHAction);
    bind("PrintTextFile", printTextFileAction);
    bind("PrintDataFile", printTextFileAction);
    bind("SetPrinterOrientation", setPrinterOrientationAction);
    bind("PrintSetup", printSetupAction);
}

}  // namespace tavrin
