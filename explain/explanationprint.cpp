/*
 * Prints an explanation document, or only its selected passage, on the installed printer, or, when
 * none is installed and the user agrees, saves it as an A4 PDF instead. selectedPassage copies the
 * selection into a separate document, printExplanation picks the device through printerInstalled,
 * and failures go through reportPrintFailure. A saved PDF's path is shown to the user in native
 * form.
 */
#include "explain/explanationprint.h"

#include "base/dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

constexpr char16_t kPdfStem[] = u"説明資料_";

} // namespace

std::unique_ptr<QTextDocument> selectedPassage(const QTextDocument &doc, const QTextCursor &selection)
{
    if (!selection.hasSelection())
        return nullptr;
    auto passage = std::make_unique<QTextDocument>();
    // Keeping the source's default font lays the passage out like the original text.
    passage->setDefaultFont(doc.defaultFont());
    QTextCursor(passage.get()).insertFragment(selection.selection());
    // Pictures live in the document's resources, not in the fragment.
    for (QTextBlock block = passage->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            // The image name is the resource key in both documents, so the copied picture resolves
            // under the same name.
            const QUrl name(format.toImageFormat().name());
            passage->addResource(QTextDocument::ImageResource, name,
                                 doc.resource(QTextDocument::ImageResource, name));
        }
    }
    return passage;
}

QString freePdfPath(const QString &folder)
{
    return freePdfPath(folder, QString::fromUtf16(kPdfStem));
}

void printExplanation(const QTextDocument &doc, const QTextCursor &selection, Dialogs &dialogs,
                      const PrintServices &services)
{
    const std::unique_ptr<QTextDocument> passage = selectedPassage(doc, selection);
    // With no selection, selectedPassage returns null and the whole document is printed.
    const QTextDocument &what = passage ? *passage : doc;

    const bool printer = printerInstalled(services);
    if (printer) {
        QPrinter device(QPrinter::HighResolution);
        if (!device.isValid()) {
            reportPrintFailure(dialogs, PrintFailure::PrinterRefused);
            return;
        }
        what.print(&device);
        // An error state after printing is reported like an invalid device, as the printer
        // refusing.
        if (device.printerState() == QPrinter::Error)
            reportPrintFailure(dialogs, PrintFailure::PrinterRefused);
        return;
    }

    // Declining the PDF offer ends the call without a message.
    if (!dialogs.askYesNo(QString::fromUtf16(kNoPrinterOfferPdf), DialogIcon::Question))
        return;
    const QString folder = pdfFolder(services);
    const QString path = freePdfPath(folder);
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        what.print(&writer);
    }
    const QFileInfo written(path);
    // A missing or zero-length file counts as not written.
    if (!written.isFile() || written.size() == 0) {
        reportPrintFailure(dialogs, PrintFailure::PdfNotWritten);
        return;
    }
    dialogs.message(QString::fromUtf16(kPdfSaved) + QDir::toNativeSeparators(path));
}

} // namespace tesmal
