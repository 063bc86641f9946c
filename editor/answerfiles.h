#pragma once

#include "base/dataline.h"
#include "editor/answermodel.h"

#include <QList>
#include <QString>

#include <optional>
#include <span>

namespace tesmal {

// One cell of an accepted answer as its key file gives it. The place stays
// text: the grading compares it exactly, whatever a key file holds.
struct KeyCell
{
    QString Text;
    QString Place;
    bool IsExponent = false;
};
using AnswerKey = QList<KeyCell>;

// One question of a page record.
struct QuestionRecord
{
    QString Tag;
    qint32 Number1 = 0;
    qint32 Number2 = 0;
    qint32 Number3 = 0;
    qint32 KeyCount = 0;
    bool Solved = false;
    bool Answered = false;
    bool Spare = false;
};

// Why an answer file was not written: a cell would not read back as it is.
inline constexpr char16_t kUnwritableCellText[] = u"解答に、ファイルに書けない文字があります。";

// Answer files and key files share one line format: text, place, exponent
// flag. Page records hold one question a line.
DataLine answerFileLine(const StoredCell &cell);
QByteArray encodeAnswerFile(std::span<const StoredCell> cells);
// The bytes of the answer file, only when they read back as the same cells
// (no line end or other control character in a symbol, nothing the code
// page cannot hold).
std::optional<QByteArray> answerFileBytes(std::span<const StoredCell> cells);
// Writes nothing, and says so, when the file would not read back the same.
bool writeAnswerFile(const QString &path, std::span<const StoredCell> cells, QString *error = nullptr);
// A place the file names that is none of ours reads as the normal row.
QList<StoredCell> answerCellsFromLines(const QList<DataLine> &lines);
AnswerKey answerKeyFromLines(const QList<DataLine> &lines);
// No value for a file of more than fifty cells, as for one that cannot be read.
std::optional<QList<StoredCell>> readAnswerFile(const QString &path);
std::optional<AnswerKey> readKeyFile(const QString &path);

DataLine pageRecordLine(const QuestionRecord &record);
QuestionRecord pageRecordFromLine(const DataLine &fields);
std::optional<QList<QuestionRecord>> readPageRecord(const QString &path);
bool writePageRecord(const QString &path, std::span<const QuestionRecord> records, QString *error = nullptr);

// True when the answer equals the key cell for cell: text, place and
// exponent, exactly, with no normalisation; a key of another length never
// matches, an empty key only an empty answer.
bool answerMatchesKey(std::span<const StoredCell> answer, const AnswerKey &key);
// True when the answer matches any of the alternatives, tried in order.
bool GradeAnswer(std::span<const StoredCell> answer, std::span<const AnswerKey> alternatives);

} // namespace tesmal
