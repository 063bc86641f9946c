#pragma once

#include <QString>

#include <functional>

class QImage;
class QPrinter;
class QWidget;

namespace tesmal {

class Dialogs;

// What printing needs of the machine; tests give their own.
struct PrintServices
{
    // Whether any printer is installed. Default: asks the print system.
    std::function<bool()> printerInstalled;
    // Where a PDF goes when there is no printer. Default: the user's
    // documents folder, else the home folder.
    std::function<QString()> pdfFolder;
};

bool printerInstalled(const PrintServices &services);
QString pdfFolder(const PrintServices &services);

// A PDF file name in `folder`, `stem` followed by the time, that does not
// exist yet.
QString freePdfPath(const QString &folder, const QString &stem);

// Texts of every print: the offer of a PDF when there is no printer, where
// it went, and a failure with its number.
inline constexpr char16_t kNoPrinterOfferPdf[] = u"プリンターが見つかりません。\r\nPDFファイルとして保存しますか？";
inline constexpr char16_t kPdfSaved[] = u"PDFファイルに保存しました。\r\n";
inline constexpr char16_t kPrintFailed[] = u"印刷失敗です。Err no=";

enum class PrintFailure { PrinterRefused = 1, PdfNotWritten = 2 };
void reportPrintFailure(Dialogs &dialogs, PrintFailure failure);

// How a window looks on screen, as an image. Answer fields show their
// drawing without their border, as on paper; the fields themselves are
// left as they are. An answer wider than its field is shown whole either way.
QImage windowImage(QWidget *window, bool answersWithoutBorder);

// Prints an image of a window at its size on screen (15 twips a pixel),
// shrunk to the page if it is larger, on `printer`. Without a printer,
// offers to save the same page as a PDF named after `pdfStem` and says
// where it went. False when nothing was printed or saved.
bool printWindowImage(const QImage &image, QPrinter &printer, Dialogs &dialogs, const PrintServices &services,
                      const QString &pdfStem);

} // namespace tesmal
