#include "print/qt_printer_host.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

#include <cstdio>
#include <exception>

#include "actions/print_values.h"
#include "imaging/image_cache.h"
#include "objects/text_support.h"
#include "objects/tavrin_obj.h"
#include "startup/container_library.h"
#include "window/page_list.h"
#include "window/page_surface.h"
#include "window/work_form.h"

namespace tavrin {

namespace {

// The resolution the publication's pages and texts are laid out for; the
// printer's pixels are that many times finer.
constexpr double kScreenDpi = 96.0;

// Nobody can answer a dialog without a screen.
bool hasScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The page drawn at the painter's resolution, in page pixels: its
// background, then every visible object of the master page (when the page
// shows it) and of the page, in their order, each by its print operation
// (text stays text, sharp and selectable in a PDF; shapes stay lines). Qt's
// own rendering of widgets onto a printer goes through a picture of screen
// pixels.
void drawPageForPrinting(QPainter& painter, TTVPage& page, TTVPageList& list, ImageCache* images)
{
    TTavrinBackground& surface = *page.surface();
    const QRect area(QPoint(0, 0), page.size());
    paintPageBackground(painter, area, surface.background, images);
    QList<TTavrinBackground*> layers;
    TTavrinBackground* master = list.masterSurface();
    if (surface.showMasterPage && master && master != &surface)
        layers.append(master);
    layers.append(&surface);
    for (TTavrinBackground* layer : layers)
        for (QObject* child : layer->children()) {
            auto* object = dynamic_cast<TTavrinObj*>(child);
            if (!object || !object->isVisibleTo(layer) || !object->geometry().intersects(area))
                continue;
            painter.save();
            painter.translate(object->pos());
            object->printTo(painter);
            painter.restore();
        }
}

}  // namespace

QtPrinterHost::QtPrinterHost(TWorkForm& form, std::optional<PrintToFiles> files)
    : form_(form), files_(std::move(files)), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    if (files_) {
        // Files come out the same on every machine: A4, whatever the
        // locale's paper.
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setPageSize(QPageSize(QPageSize::A4));
    }
}

QtPrinterHost::~QtPrinterHost() = default;

bool QtPrinterHost::bypassDialog() const
{
    return form_.settings().bypassPrintDlg;
}

bool QtPrinterHost::printDialog()
{
    if (files_)
        return true;
    if (!hasScreen()) {
        std::fprintf(stderr, "tavrin: the print dialog cannot be shown without a screen\n");
        return false;
    }
    printer_->setCopyCount(1);
    printer_->setCollateCopies(false);
    QPrintDialog dialog(printer_.get(), &form_);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok)
        copies_ = printer_->copyCount();
    QCoreApplication::processEvents();
    return ok;
}

void QtPrinterHost::setLandscape(bool landscape)
{
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PrintResult QtPrinterHost::runJob(const QString& title, const std::function<std::optional<int>(QPainter&)>& draw)
{
    printer_->setDocName(title);
    QString fileName;
    if (files_) {
        fileName = QStringLiteral("print-%1.pdf").arg(++jobs_);
        printer_->setOutputFileName(QDir(files_->folder).filePath(fileName));
    }
    QPainter painter;
    if (!painter.begin(printer_.get()))
        return PrintResult::failed(files_ ? QStringLiteral("Cannot write %1.").arg(printer_->outputFileName())
                                          : QStringLiteral("The printer cannot be opened."));
    // The printer's engine keeps the transformation the last document drew
    // with (a page of the final mode is drawn scaled) and a new painter's
    // untouched identity is never sent to it: the next document would come
    // out scaled. Setting the transformation again sends it.
    painter.setWorldTransform(QTransform::fromTranslate(1, 0));
    painter.resetTransform();
    std::optional<int> pages;
    QString reason = QStringLiteral("Printing failed.");
    try {
        pages = draw(painter);
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    }
    if (!pages) {
        // A failed drawing aborts the document: nothing reaches the printer.
        printer_->abort();
        painter.end();
        return PrintResult::failed(reason);
    }
    painter.end();
    if (files_ && files_->printed)
        files_->printed(fileName, *pages);
    return {};
}

PrintResult QtPrinterHost::printPicture(const QString& file, const PictureSize& size)
{
    ImageCache* images = form_.imageCache();
    const CachedImage cached = images ? images->getImage(file, false) : CachedImage();
    if (cached.isNull())
        return {PrintOutcome::NotLoaded, QStringLiteral("Cannot load the picture %1.").arg(file)};
    const QImage picture = cached.image();
    const QRect area(QPoint(0, 0), printer_->pageRect(QPrinter::DevicePixel).size().toSize());
    const QSize printed = print_values::printedSize(picture.size(), size,
                                                    {printer_->logicalDpiX(), printer_->logicalDpiY()}, area.size());
    if (printed.isEmpty())
        return {PrintOutcome::NothingToPrint, {}};
    const QString title = file.mid(std::max(file.lastIndexOf(QLatin1Char('\\')), file.lastIndexOf(QLatin1Char('/'))) + 1);
    return runJob(title, [&](QPainter& painter) -> std::optional<int> {
        // Pictures with an alpha channel print as shown: blended onto the
        // white paper.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(print_values::centred(printed, area), picture);
        return 1;
    });
}

PrintResult QtPrinterHost::printPage(int index, bool finalMode)
{
    TTVPageList* list = form_.pageList();
    TTVPage* page = list && index >= 1 ? list->pageAt(index) : nullptr;
    if (!page)
        return PrintResult::failed(QStringLiteral("Invalid page index."));
    // A page that is not the current one is shown for the job without its
    // scripts (its objects make their controls), and the current one comes
    // back afterwards; nothing is painted on the screen meanwhile, as no
    // event is handled between the two switches.
    const int previous = list->pageIndex();
    const bool switched = previous != index;
    auto back = qScopeGuard([&] {
        if (switched) {
            list->setPageIndex(previous);
            list->arrangeMaster(previous);
        }
    });
    try {
        if (switched) {
            list->setPageIndex(index);
            list->arrangeMaster(index);
        }
    } catch (const std::exception& e) {
        return PrintResult::failed(QString::fromLocal8Bit(e.what()));
    }
    const QSize pageSize = page->size();
    const QRect area(QPoint(0, 0), printer_->pageRect(QPrinter::DevicePixel).size().toSize());
    const QSize fitted = print_values::fitInto(pageSize, area.size());
    if (fitted.isEmpty())
        return {PrintOutcome::NothingToPrint, {}};
    const QRect target = print_values::centred(fitted, area);
    return runJob(page->name(), [&](QPainter& painter) -> std::optional<int> {
        if (finalMode) {
            painter.setClipRect(target);
            painter.translate(target.topLeft());
            painter.scale(double(fitted.width()) / pageSize.width(), double(fitted.height()) / pageSize.height());
            drawPageForPrinting(painter, *page, *list, form_.imageCache());
        } else {
            QImage shot(pageSize, QImage::Format_RGB32);
            shot.fill(Qt::white);
            page->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, shot);
        }
        return 1;
    });
}

PrintResult QtPrinterHost::printText(const TextPrintJob& job)
{
    ContainerLibrary* library = form_.library();
    const std::optional<QByteArray> bytes = readLibraryTextFile(library, job.file.trimmed());
    if (!bytes)
        return PrintResult::failed(QStringLiteral("Cannot open file %1.").arg(job.file));
    QTextDocument document;
    if (!loadTextFileInto(document, job.file, *bytes, true, libraryCodePage(library)))
        return PrintResult::failed(QStringLiteral("Cannot read the text of %1.").arg(job.file));
    if (job.withDialog) {
        if (!printDialog())
            return {PrintOutcome::Cancelled, {}};
    } else if (!files_) {
        printer_->setCopyCount(copies_);
    }
    return runJob(job.title, [&](QPainter& painter) -> std::optional<int> {
        // The printable area already leaves the printer's physical margins.
        const QRect area(QPoint(0, 0), printer_->pageRect(QPrinter::DevicePixel).size().toSize());
        const double scale = printer_->logicalDpiY() / kScreenDpi;
        QFont bandFont(QStringLiteral("DejaVu Sans"));
        bandFont.setPointSizeF(9);
        painter.setFont(bandFont);
        const int band = painter.fontMetrics().height();
        const int gap = band / 2;
        const int top = job.header.isEmpty() ? 0 : band + gap;
        const int bottom = job.footer.isEmpty() ? 0 : band + gap;
        const QRect body(area.left(), area.top() + top, area.width(), area.height() - top - bottom);
        if (body.height() <= 0 || body.width() <= 0)
            return std::nullopt;
        // Laid out at the screen's resolution, as the text objects show it,
        // and scaled up to the printer's pixels.
        const QSizeF pageSize(body.width() / scale, body.height() / scale);
        document.setPageSize(pageSize);
        const int pages = std::max(1, document.pageCount());
        const QDateTime now = QDateTime::currentDateTime();
        for (int p = 0; p < pages; ++p) {
            if (p > 0 && !printer_->newPage())
                return std::nullopt;
            painter.save();
            painter.translate(body.topLeft());
            painter.scale(scale, scale);
            const QRectF clip(0, p * pageSize.height(), pageSize.width(), pageSize.height());
            painter.translate(0, -clip.top());
            painter.setClipRect(clip);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = clip;
            context.palette.setColor(QPalette::Text, Qt::black);
            document.documentLayout()->draw(&painter, context);
            painter.restore();
            painter.setFont(bandFont);
            painter.setPen(Qt::black);
            if (!job.header.isEmpty())
                painter.drawText(QRect(area.left(), area.top(), area.width(), band), Qt::AlignHCenter | Qt::AlignTop,
                                 print_values::expandPageCodes(job.header, p + 1, pages, job.title, now));
            if (!job.footer.isEmpty())
                painter.drawText(QRect(area.left(), area.bottom() - band + 1, area.width(), band),
                                 Qt::AlignHCenter | Qt::AlignBottom,
                                 print_values::expandPageCodes(job.footer, p + 1, pages, job.title, now));
        }
        return pages;
    });
}

}  // namespace tavrin
