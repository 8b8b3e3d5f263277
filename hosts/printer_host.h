#pragma once
// What the printing actions ask of the platform's printer: the print dialog,
// the page orientation, and the jobs themselves (a picture file, a page of
// the publication, a text file with its page header and footer). The actions
// read and check their parameters; the host draws. A job that fails returns
// the reason and leaves nothing half printed. QtCore only.
#include <QtCore/QString>

#include "hosts/host_ref.h"

namespace tavrin {

// How big a picture is printed (all zero: as large as the page allows,
// keeping its proportions).
struct PictureSize {
    // Either not zero: that many inches at the printer's resolution, a zero
    // side from the other with the picture's proportions.
    double widthInches = 0;
    double heightInches = 0;
    // Above zero (and no inches): the picture's pixel size times the percentage.
    int scalePercent = 0;
};

struct TextPrintJob {
    QString file;     // as the publication names it (an embedded file too)
    QString title;    // the file name without its folder (the job and "&f")
    QString header;   // empty: none; "&p", "&n", "&t", "&d" and "&f" are replaced
    QString footer;
    bool withDialog;  // the text engine's print dialog before printing
};

// How a job ended. Failed carries the printer's reason (shown as an
// exception report); a picture that cannot be loaded or a size with no area
// print nothing.
enum class PrintOutcome { Printed, Cancelled, NotLoaded, NothingToPrint, Failed };

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Printed;
    QString reason;

    static PrintResult failed(const QString& why) { return {PrintOutcome::Failed, why}; }
};

class PrinterHost {
public:
    virtual ~PrinterHost() = default;
    // The publication's BYPASSPRINTDLG= or the B switch.
    virtual bool bypassDialog() const = 0;
    // The platform's print dialog with one copy and collation off: true for
    // OK (the copies chosen are kept for the text jobs), false for Cancel.
    virtual bool printDialog() = 0;
    virtual void setLandscape(bool landscape) = 0;
    // One job each. The picture's job is titled with the file name
    // without its folder.
    virtual PrintResult printPicture(const QString& file, const PictureSize& size) = 0;
    // The page at `index` (1 .. count-1) as shown, or in the final mode
    // drawn object by object at the printer's resolution; the job is
    // titled with the page's name.
    virtual PrintResult printPage(int index, bool finalMode) = 0;
    // Cancelled: the text engine's print dialog was cancelled.
    virtual PrintResult printText(const TextPrintJob& job) = 0;
};

// No printer: the dialog is cancelled and every job fails with a message.
class NullPrinterHost final : public PrinterHost {
public:
    bool bypassDialog() const override { return false; }
    bool printDialog() override { return false; }
    void setLandscape(bool) override {}
    PrintResult printPicture(const QString&, const PictureSize&) override { return noPrinter(); }
    PrintResult printPage(int, bool) override { return noPrinter(); }
    PrintResult printText(const TextPrintJob&) override { return noPrinter(); }

private:
    static PrintResult noPrinter() { return PrintResult::failed(QStringLiteral("No printer is available.")); }
};
template <>
PrinterHost& nullHost<PrinterHost>();

}  // namespace tavrin
