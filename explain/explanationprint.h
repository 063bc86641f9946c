#pragma once

#include "shell/printing.h"

#include <QString>

#include <functional>
#include <memory>

class QTextCursor;
class QTextDocument;

namespace tesmal {

class Dialogs;

// What gets printed: the selected passage when there is one (with its
// pictures), otherwise null, meaning the whole document.
std::unique_ptr<QTextDocument> selectedPassage(const QTextDocument &doc, const QTextCursor &selection);

// A PDF file name in `folder` that does not exist yet.
QString freePdfPath(const QString &folder);

// Prints the selected passage or the whole document on the current printer
// and ends the job. Without a printer, offers to save the same pages as a
// PDF and says where it went. Failures show "印刷失敗です。Err no=" and a
// number: 1 the printer refused the job, 2 the PDF could not be written.
void printExplanation(const QTextDocument &doc, const QTextCursor &selection, Dialogs &dialogs,
                      const PrintServices &services = {});

} // namespace tesmal
