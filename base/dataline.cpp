/*
 * Reads and writes the comma-separated CP932 line format of the data files. splitDataLine and
 * formatDataLine form the field-level pair. decodeTextLines cuts decoded text into lines. The read
 * and write functions join these to readRegularFile, with its byte bound, and to
 * writeFileAtomically. Encoding ends every line, the last one too, with CR LF.
 */
#include "base/dataline.h"

#include "base/atomicfile.h"
#include "base/cp932.h"


namespace tesmal {

using namespace Qt::Literals::StringLiterals;

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Only spaces and tabs are cut; a full-width space stays in the field.
QString trimmedField(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

} // namespace

DataLine splitDataLine(QStringView line)
{
    DataLine fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    // An empty line gives no fields, while a line of blanks alone gives one empty field.
    if (n == 0)
        return fields;
    for (;;) {
        while (i < n && isBlank(line[i]))
            ++i;
        // A quote opens a quoted field only as the first character after the blanks; a quote later
        // on is kept as text.
        if (i < n && line[i] == u'"') {
            // Quoted field: up to the closing quote, "" standing for one quote.
            QString field;
            ++i;
            while (i < n) {
                if (line[i] == u'"') {
                    // Example: "a""b" reads as a"b.
                    if (i + 1 < n && line[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    // A quote left unclosed takes the rest of the line as the field.
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Anything between the closing quote and the next comma is dropped.
            while (i < n && line[i] != u',')
                ++i;
            fields << field;
        } else {
            const qsizetype start = i;
            while (i < n && line[i] != u',')
                ++i;
            // Example: ` a , "x,y" ,` gives "a", "x,y" and a last empty field.
            fields << trimmedField(line.sliced(start, i - start));
        }
        if (i >= n)
            break;
        // The loop runs again after a final comma, so a trailing comma always adds an empty field.
        ++i; // the comma
    }
    return fields;
}

QString formatDataLine(const DataLine &fields)
{
    QString line;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (k > 0)
            line += u',';
        const QString &field = fields[k];
        const bool needsQuotes = field.contains(u',') || field.contains(u'"')
            || (!field.isEmpty() && (isBlank(field.front()) || isBlank(field.back())))
            || (field.isEmpty() && fields.size() == 1);
        if (needsQuotes) {
            QString quoted = field;
            quoted.replace(u"\""_s, u"\"\""_s);
            line += u'"' + quoted + u'"';
        } else {
            line += field;
        }
    }
    return line;
}

bool isFlagSet(QStringView field)
{
    // The match is exact: "true" or "TRUE" reads as unset.
    return field == u"True";
}

QString flagField(bool set)
{
    return set ? u"True"_s : u"False"_s;
}

QStringList decodeTextLines(QByteArrayView bytes)
{
    const QString text = fromCp932(bytes);
    QStringList lines;
    qsizetype start = 0;
    // The loop stops at the end of the text, so "a\r\nb\r\n" gives two lines, not three, and empty
    // input gives none.
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        qsizetype lineEnd = end;
        // Only the one CR just before the end is dropped; a CR elsewhere stays in the line.
        if (lineEnd > start && text[lineEnd - 1] == u'\r')
            --lineEnd;
        lines << text.sliced(start, lineEnd - start);
        start = end + 1;
    }
    return lines;
}

QList<DataLine> decodeDataLines(QByteArrayView bytes)
{
    const QStringList lines = decodeTextLines(bytes);
    QList<DataLine> result;
    result.reserve(lines.size());
    for (const QString &line : lines)
        result << splitDataLine(line);
    return result;
}

std::optional<QStringList> readTextLines(const QString &path, qint64 maxBytes)
{
    const auto bytes = readRegularFile(path, maxBytes);
    // Any refusal by readRegularFile gives no value, while an empty file gives an empty list.
    if (!bytes)
        return std::nullopt;
    return decodeTextLines(*bytes);
}

std::optional<QList<DataLine>> readDataFile(const QString &path, qint64 maxBytes)
{
    const auto bytes = readRegularFile(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    return decodeDataLines(*bytes);
}

QByteArray encodeTextLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += toCp932(line);
        bytes += "\r\n";
    }
    return bytes;
}

QByteArray encodeDataFile(const QList<DataLine> &lines)
{
    QStringList text;
    text.reserve(lines.size());
    for (const DataLine &fields : lines)
        text << formatDataLine(fields);
    return encodeTextLines(text);
}

bool writeDataFile(const QString &path, const QList<DataLine> &lines, QString *error, WriteFailure *failure)
{
    // The whole file is built in memory first, and then replaced in one step.
    return writeFileAtomically(path, encodeDataFile(lines), error, failure);
}

bool writeTextLines(const QString &path, const QStringList &lines, QString *error, WriteFailure *failure)
{
    return writeFileAtomically(path, encodeTextLines(lines), error, failure);
}

} // namespace tesmal
