#pragma once
// The printer of a running publication, on QtPrintSupport: the platform's
// print dialog and printer, or (for the headless driver and tests) PDF
// files in a folder, print-1.pdf, print-2.pdf, ..., one per job, with no
// dialog.
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include "hosts/printer_host.h"

class QPainter;
class QPrinter;

namespace tavrin {

class TWorkForm;

// Every job into a PDF file of its own in `folder`; `printed` hears each
// file (its name without the folder) and its page count.
struct PrintToFiles {
    QString folder;
    std::function<void(const QString& file, int pages)> printed;
};

class QtPrinterHost final : public PrinterHost {
public:
    explicit QtPrinterHost(TWorkForm& form, std::optional<PrintToFiles> files = std::nullopt);
    ~QtPrinterHost() override;

    bool bypassDialog() const override;
    bool printDialog() override;
    void setLandscape(bool landscape) override;
    PrintResult printPicture(const QString& file, const PictureSize& size) override;
    PrintResult printPage(int index, bool finalMode) override;
    PrintResult printText(const TextPrintJob& job) override;

private:
    // Begins a job titled `title`, lets `draw` paint it (it returns the
    // number of pages, or nothing to abort the job) and ends it.
    PrintResult runJob(const QString& title, const std::function<std::optional<int>(QPainter&)>& draw);

    TWorkForm& form_;
    std::optional<PrintToFiles> files_;
    std::unique_ptr<QPrinter> printer_;
    int copies_ = 1;
    int jobs_ = 0;
};

}  // namespace tavrin
