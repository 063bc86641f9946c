#pragma once

#include "base/atomicfile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tesmal {

// The line format shared by every data file of the programs: CP932 text,
// CR LF line ends, comma-separated fields, blanks around a field dropped,
// a field in double quotes may hold commas (and "" for a quote mark inside),
// flags are set only by the exact word "True".

using DataLine = QStringList;

DataLine splitDataLine(QStringView line);

// One line without its line end. A field is quoted only when the plain form
// would not read back the same (a comma, a quote, blanks at its ends, or an
// empty field standing alone).
QString formatDataLine(const DataLine &fields);

bool isFlagSet(QStringView field);
QString flagField(bool set);

// The lines of CP932 text, CR LF or LF ends, a missing last line end
// accepted.
QStringList decodeTextLines(QByteArrayView bytes);
QList<DataLine> decodeDataLines(QByteArrayView bytes);

// The largest data file a reader takes. The largest valid one (a page
// record of 31 questions, a key of 51 cells, the counts of 6 pages of 31
// fields) holds a few kilobytes; anything past this bound is damaged or
// hostile, and reads as unreadable.
inline constexpr qint64 kDataFileByteLimit = 64 * 1024;

// The same from a regular file of at most `maxBytes`; no value when there is
// none, it is something else (a pipe, a device), cannot be read, or is longer.
std::optional<QStringList> readTextLines(const QString &path, qint64 maxBytes = kDataFileByteLimit);

// A whole data file, each line split into fields; the same bound.
std::optional<QList<DataLine>> readDataFile(const QString &path, qint64 maxBytes = kDataFileByteLimit);

// The exact bytes of a data file: every line in CP932 followed by CR LF.
QByteArray encodeDataFile(const QList<DataLine> &lines);
QByteArray encodeTextLines(const QStringList &lines);

// Writes the file atomically; false (with a reason) when it could not be.
bool writeDataFile(const QString &path, const QList<DataLine> &lines, QString *error = nullptr,
                   WriteFailure *failure = nullptr);
bool writeTextLines(const QString &path, const QStringList &lines, QString *error = nullptr,
                    WriteFailure *failure = nullptr);

} // namespace tesmal
