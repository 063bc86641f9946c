/*
 * Turns a window into an image and puts it on paper, or into a PDF when no printer is installed.
 * windowImage grabs the window and redraws answer fields over it; printWindowImage then uses
 * paintPage, either on the printer or on a new A4 PDF in pdfFolder named by freePdfPath.
 * PrintServices lets tests replace the printer check and the PDF folder. Each failure goes through
 * reportPrintFailure, which logs it and shows its number.
 */
#include "shell/printing.h"

#include "base/dialogs.h"
#include "base/twips.h"
#include "editor/answercanvaswidget.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

constexpr int kTwipsPerInch = 1440;

// Draws the image at its size on screen, shrunk to fit the printable area.
bool paintPage(QPagedPaintDevice &device, const QImage &image)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Device dots for one screen pixel: at 15 twips a pixel, a 600 dpi printer gives 600 * 15 /
    // 1440 = 6.25 dots.
    const double deviceDotsPerPixel = double(device.logicalDpiX()) * kTwipsPerPixel / kTwipsPerInch;
    const QSizeF natural = QSizeF(image.size()) / image.devicePixelRatio() * deviceDotsPerPixel;
    const QRect area = painter.viewport();
    // The factor is never above 1, so a small window is never enlarged; a 5000-dot-wide image on a
    // 4800-dot viewport is drawn at 0.96.
    const double shrink = std::min({1.0, area.width() / natural.width(), area.height() / natural.height()});
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), natural * shrink), image);
    // The painter's end finishes the page, and its result is the function's result.
    return painter.end();
}

} // namespace

bool printerInstalled(const PrintServices &services)
{
    if (services.printerInstalled)
        return services.printerInstalled();
    // With no test replacement, any printer name the print system knows counts as installed.
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QString pdfFolder(const PrintServices &services)
{
    if (services.pdfFolder)
        return services.pdfFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents path that is not an existing folder falls back to the home folder.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString freePdfPath(const QString &folder, const QString &stem)
{
    const QString name = stem + QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss"_s);
    const QDir dir(folder);
    QString path = dir.filePath(name + u".pdf"_s);
    // The timestamp has one-second steps, so a second PDF in the same second gets "_2", then "_3",
    // until a name is unused.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(name + u"_%1.pdf"_s.arg(n));
    return path;
}

void reportPrintFailure(Dialogs &dialogs, PrintFailure failure)
{
    dialogs.logFailure(failure == PrintFailure::PdfNotWritten ? u"PDF file"_s : u"printer"_s,
                       failure == PrintFailure::PdfNotWritten ? u"the PDF could not be written"_s
                                                              : u"the printer refused the job"_s);
    // The message ends with the failure's number, 1 for a refused printer job and 2 for an
    // unwritten PDF.
    dialogs.message(QString::fromUtf16(kPrintFailed) + QString::number(int(failure)));
}

QImage windowImage(QWidget *window, bool answersWithoutBorder)
{
    const AnswerCanvasWidget::PaperCopy paper;
    QImage image = window->grab().toImage();
    QPainter painter(&image);
    const qreal pageWidth = image.deviceIndependentSize().width();
    for (AnswerCanvasWidget *field : window->findChildren<AnswerCanvasWidget *>()) {
        // Fields hidden within the window are skipped.
        if (!field->isVisibleTo(window))
            continue;
        // On paper an answer wider than its field is shown whole: it runs on
        // to the right, and shrinks only where the page ends first.
        const bool scrolled = field->view().hiddenLeft || field->view().hiddenRight;
        if (!answersWithoutBorder && !scrolled)
            continue;
        const QImage drawing = field->wholeAnswerImage();
        const QPoint topLeft = field->mapTo(window, QPoint(0, 0));
        const QSizeF size = drawing.deviceIndependentSize();
        const qreal room = pageWidth - topLeft.x();
        // The drawing shrinks only when it runs past the image's right edge: with a page 800 wide,
        // a field at x 600 and a drawing 300 wide, room is 200 and the factor is 2/3.
        const qreal shrink = size.width() > room && room > 0 ? room / size.width() : 1.0;
        // The drawing covers the whole field where the border was.
        painter.fillRect(QRectF(topLeft, QSizeF(std::max<qreal>(field->width(), size.width() * shrink), field->height())),
                         Qt::white);
        painter.drawImage(QRectF(topLeft, size * shrink), drawing);
    }
    painter.end();
    return image;
}

bool printWindowImage(const QImage &image, QPrinter &printer, Dialogs &dialogs, const PrintServices &services,
                      const QString &pdfStem)
{
    if (printerInstalled(services)) {
        // The printer state is read after the page is finished, so a job the printer rejected
        // during painting also counts as a failure.
        if (!printer.isValid() || !paintPage(printer, image) || printer.printerState() == QPrinter::Error) {
            reportPrintFailure(dialogs, PrintFailure::PrinterRefused);
            return false;
        }
        return true;
    }

    // Answering No saves nothing and reports no failure.
    if (!dialogs.askYesNo(QString::fromUtf16(kNoPrinterOfferPdf), DialogIcon::Question))
        return false;
    const QString path = freePdfPath(pdfFolder(services), pdfStem);
    bool painted = false;
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        // The writer is destroyed at the end of this block, before its file is checked.
        painted = paintPage(writer, image);
    }
    const QFileInfo written(path);
    if (!painted || !written.isFile() || written.size() == 0) {
        // A missing or empty file is removed so no broken PDF is left behind.
        QFile::remove(path);
        reportPrintFailure(dialogs, PrintFailure::PdfNotWritten);
        return false;
    }
    dialogs.message(QString::fromUtf16(kPdfSaved) + QDir::toNativeSeparators(path));
    return true;
}

} // namespace tesmal
