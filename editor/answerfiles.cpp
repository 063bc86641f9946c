/*
 * Converts answers, answer keys and per-page question records to and from line-and-field data
 * files, and grades an answer against its keys. Each stored cell is one line of three fields:
 * text, place name and exponent flag. A key cell keeps its place as text and is compared through
 * the same place names. Writing an answer first encodes it and decodes it again, and refuses to
 * write unless the cells come back equal. Reading tolerates short lines, because a missing field
 * reads as an empty string.
 */
#include "editor/answerfiles.h"

#include "base/atomicfile.h"

#include <algorithm>

namespace tesmal {

namespace {

// The place names as views of known length, so comparing one costs no scan
// for its end.
const QStringView kPlaceViews[] = {
    QStringView(kPlaceNormal, std::size(kPlaceNormal) - 1),
    QStringView(kPlaceNumerator, std::size(kPlaceNumerator) - 1),
    QStringView(kPlaceDenominator, std::size(kPlaceDenominator) - 1),
};

QStringView placeView(CellPlace place)
{
    // Indexes by the enum's value, so the order of kPlaceViews must follow the order of CellPlace.
    return kPlaceViews[static_cast<int>(place)];
}

QString fieldAt(const DataLine &fields, int i)
{
    // A line with fewer fields yields an empty string for each missing one instead of failing.
    return i < fields.size() ? fields[i] : QString();
}

qint32 numberAt(const DataLine &fields, int i)
{
    // A missing or non-numeric field reads as 0, which is what QString::toInt gives on failure.
    return fieldAt(fields, i).toInt();
}

} // namespace

DataLine answerFileLine(const StoredCell &cell)
{
    return {cell.Text, placeView(cell.Place).toString(), flagField(cell.IsExponent)};
}

QByteArray encodeAnswerFile(std::span<const StoredCell> cells)
{
    QList<DataLine> lines;
    lines.reserve(static_cast<qsizetype>(cells.size()));
    for (const StoredCell &cell : cells)
        lines << answerFileLine(cell);
    return encodeDataFile(lines);
}

std::optional<QByteArray> answerFileBytes(std::span<const StoredCell> cells)
{
    QByteArray bytes = encodeAnswerFile(cells);
    // The bytes are decoded again and compared cell by cell; any difference, in count or in any
    // field, makes the answer unwritable and nothing is written.
    const QList<StoredCell> back = answerCellsFromLines(decodeDataLines(bytes));
    if (!std::equal(cells.begin(), cells.end(), back.begin(), back.end()))
        return std::nullopt;
    return bytes;
}

bool writeAnswerFile(const QString &path, std::span<const StoredCell> cells, QString *error)
{
    const auto bytes = answerFileBytes(cells);
    if (!bytes) {
        // The reason given is the fixed unwritable-cell message; no file is touched in this case.
        if (error)
            *error = QString::fromUtf16(kUnwritableCellText);
        return false;
    }
    return writeFileAtomically(path, *bytes, error);
}

QList<StoredCell> answerCellsFromLines(const QList<DataLine> &lines)
{
    QList<StoredCell> cells;
    cells.reserve(lines.size());
    for (const DataLine &fields : lines) {
        StoredCell cell;
        cell.Text = fieldAt(fields, 0);
        // An unknown or missing place name falls back to the normal row rather than dropping the
        // cell, so the count and order of cells stay as in the file.
        if (!placeFromText(fieldAt(fields, 1), cell.Place))
            cell.Place = CellPlace::Futuu;
        cell.IsExponent = isFlagSet(fieldAt(fields, 2));
        cells << cell;
    }
    return cells;
}

std::optional<QList<StoredCell>> readAnswerFile(const QString &path)
{
    const auto lines = readDataFile(path);
    // An answer holds at most fifty symbols; a longer file was not written
    // by us, and cutting it short would show an answer nobody wrote.
    if (!lines || lines->size() > kMaxSymbols)
        return std::nullopt;
    return answerCellsFromLines(*lines);
}

AnswerKey answerKeyFromLines(const QList<DataLine> &lines)
{
    AnswerKey key;
    key.reserve(lines.size());
    for (const DataLine &fields : lines)
        key << KeyCell{fieldAt(fields, 0), fieldAt(fields, 1), isFlagSet(fieldAt(fields, 2))};
    return key;
}

std::optional<AnswerKey> readKeyFile(const QString &path)
{
    const auto lines = readDataFile(path);
    if (!lines)
        return std::nullopt;
    return answerKeyFromLines(*lines);
}

DataLine pageRecordLine(const QuestionRecord &r)
{
    // Eight fields in a fixed order; pageRecordFromLine reads them back by the same indices, so
    // both must change together.
    return {r.Tag,
            QString::number(r.Number1),
            QString::number(r.Number2),
            QString::number(r.Number3),
            QString::number(r.KeyCount),
            flagField(r.Solved),
            flagField(r.Answered),
            flagField(r.Spare)};
}

QuestionRecord pageRecordFromLine(const DataLine &fields)
{
    QuestionRecord r;
    r.Tag = fieldAt(fields, 0);
    r.Number1 = numberAt(fields, 1);
    r.Number2 = numberAt(fields, 2);
    r.Number3 = numberAt(fields, 3);
    r.KeyCount = numberAt(fields, 4);
    r.Solved = isFlagSet(fieldAt(fields, 5));
    r.Answered = isFlagSet(fieldAt(fields, 6));
    r.Spare = isFlagSet(fieldAt(fields, 7));
    return r;
}

std::optional<QList<QuestionRecord>> readPageRecord(const QString &path)
{
    const auto lines = readDataFile(path);
    if (!lines)
        return std::nullopt;
    QList<QuestionRecord> records;
    records.reserve(lines->size());
    for (const DataLine &fields : *lines)
        records << pageRecordFromLine(fields);
    return records;
}

bool writePageRecord(const QString &path, std::span<const QuestionRecord> records, QString *error)
{
    QList<DataLine> lines;
    lines.reserve(static_cast<qsizetype>(records.size()));
    for (const QuestionRecord &r : records)
        lines << pageRecordLine(r);
    // Unlike answers, records are not decoded back and checked before writing.
    return writeDataFile(path, lines, error);
}

bool answerMatchesKey(std::span<const StoredCell> answer, const AnswerKey &key)
{
    const qsizetype answerSize = static_cast<qsizetype>(answer.size());
    const qsizetype common = std::min(answerSize, key.size());
    const KeyCell *keyCells = key.constData();
    for (qsizetype i = 0; i < common; ++i) {
        const StoredCell &a = answer[static_cast<std::size_t>(i)];
        const KeyCell &k = keyCells[i];
        // Places are compared as names, since the key holds its place as text.
        if (a.IsExponent != k.IsExponent || a.Text != k.Text || placeView(a.Place) != k.Place)
            return false;
    }
    // Past the end of the shorter side stands an empty cell: text "", the
    // normal row, not raised. Only such cells may follow on the other side.
    for (qsizetype i = common; i < answerSize; ++i) {
        const StoredCell &a = answer[static_cast<std::size_t>(i)];
        if (a.IsExponent || !a.Text.isEmpty() || a.Place != CellPlace::Futuu)
            return false;
    }
    // Example: an answer "2","x" against a key "2","x" followed by one empty, normal, unraised
    // cell gives common = 2. The first loop passes, there is nothing past the answer's end, and
    // the extra key cell is empty, so they match. An extra key cell "3" would fail.
    for (qsizetype i = common; i < key.size(); ++i) {
        const KeyCell &k = keyCells[i];
        if (k.IsExponent || !k.Text.isEmpty() || k.Place != placeView(CellPlace::Futuu))
            return false;
    }
    return true;
}

bool GradeAnswer(std::span<const StoredCell> answer, std::span<const AnswerKey> alternatives)
{
    // The alternatives are tried in order and the first match decides; an empty list grades every
    // answer wrong.
    for (const AnswerKey &key : alternatives) {
        if (answerMatchesKey(answer, key))
            return true;
    }
    return false;
}

} // namespace tesmal
