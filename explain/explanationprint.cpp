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

constexpr char16_t kPrintFailed[] = u"印刷失敗です。Err no=";
constexpr char16_t kNoPrinterOfferPdf[] = u"プリンターが見つかりません。\r\nPDFファイルとして保存しますか？";
constexpr char16_t kPdfSaved[] = u"PDFファイルに保存しました。\r\n";

enum PrintFailure { PrinterRefused = 1, PdfNotWritten = 2 };

bool anyPrinterInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QString defaultPdfFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void reportFailure(Dialogs &dialogs, PrintFailure failure)
{
    dialogs.message(QString::fromUtf16(kPrintFailed) + QString::number(int(failure)));
}

} // namespace

std::unique_ptr<QTextDocument> selectedPassage(const QTextDocument &doc, const QTextCursor &selection)
{
    if (!selection.hasSelection())
        return nullptr;
    auto passage = std::make_unique<QTextDocument>();
    passage->setDefaultFont(doc.defaultFont());
    QTextCursor(passage.get()).insertFragment(selection.selection());
    // Pictures live in the document's resources, not in the fragment.
    for (QTextBlock block = passage->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            passage->addResource(QTextDocument::ImageResource, name,
                                 doc.resource(QTextDocument::ImageResource, name));
        }
    }
    return passage;
}

QString freePdfPath(const QString &folder)
{
    const QString stem = u"説明資料_"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss"_s);
    const QDir dir(folder);
    QString path = dir.filePath(stem + u".pdf"_s);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + u"_%1.pdf"_s.arg(n));
    return path;
}

void printExplanation(const QTextDocument &doc, const QTextCursor &selection, Dialogs &dialogs,
                      const PrintServices &services)
{
    const std::unique_ptr<QTextDocument> passage = selectedPassage(doc, selection);
    const QTextDocument &what = passage ? *passage : doc;

    const bool printer = services.printerInstalled ? services.printerInstalled() : anyPrinterInstalled();
    if (printer) {
        QPrinter device(QPrinter::HighResolution);
        if (!device.isValid()) {
            reportFailure(dialogs, PrinterRefused);
            return;
        }
        what.print(&device);
        if (device.printerState() == QPrinter::Error)
            reportFailure(dialogs, PrinterRefused);
        return;
    }

    if (!dialogs.askYesNo(QString::fromUtf16(kNoPrinterOfferPdf), DialogIcon::Question))
        return;
    const QString folder = services.pdfFolder ? services.pdfFolder() : defaultPdfFolder();
    const QString path = freePdfPath(folder);
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        what.print(&writer);
    }
    const QFileInfo written(path);
    if (!written.isFile() || written.size() == 0) {
        reportFailure(dialogs, PdfNotWritten);
        return;
    }
    dialogs.message(QString::fromUtf16(kPdfSaved) + QDir::toNativeSeparators(path));
}

} // namespace tesmal
