#pragma once

#include "editor/answerfiles.h"
#include "shell/storagestate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace tesmal {

// The accepted answers of every field of the problem page, read from a
// course as the page reads them: the page record's key counts, then the key
// files it names.
struct CourseKeys
{
    // Per field, its alternatives in order.
    QList<QList<AnswerKey>> fields;
};

// The keys of the course that `course` (ProgramFolder, ContentRoot) names;
// no value, with the name of what is missing in `missing`, when the page
// record or a key file cannot be read.
std::optional<CourseKeys> readCourseKeys(const StorageState &course, QString *missing = nullptr);

class ProblemPage;
// The keys the running page grades with, for its first `fieldCount` fields.
CourseKeys keysOfPage(const ProblemPage &page, int fieldCount);

// One committed answer as the learner's files hold it.
struct AttemptResult
{
    qint32 number = 0;
    // False when the file is gone or cannot be read as an answer.
    bool found = false;
    QList<StoredCell> cells;
    QDateTime written;
    bool right = false;
};

// A field's record: every attempt from 1 to the count, graded.
struct FieldResult
{
    qint32 count = 0;
    QList<AttemptResult> attempts;
    // The first attempt graded right; 0 when none was.
    qint32 firstRight = 0;
    // The latest attempt is right: the page shows its red circle.
    bool rightNow = false;
};

// One learner's results, and what of the store could not be read, as
// "file: message".
struct LearnerResults
{
    QString learner;
    // The store's folder, as it is told apart from another of the same learner.
    QString folder;
    QList<FieldResult> fields;
    QStringList problems;
};

// Grades attempts 1 to counts[f] of each field of the problem page, each
// file looked for in `answerFolders` in order (the working folder first, as
// the page does). Unreadable attempt files are added to `problems`.
QList<FieldResult> gradeAttempts(const QStringList &answerFolders, std::span<const qint32> counts,
                                 const CourseKeys &keys, QStringList *problems = nullptr);

// The learner stores found under a teacher's folders: folders "d<number>"
// that hold an answer folder, at any depth, links not followed.
struct StoreLocation
{
    QString learner;
    QString path;
    // The path from the folder the teacher chose, with that folder's name.
    QString shown;
};
struct StoreScan
{
    QList<StoreLocation> stores;
    QStringList problems;
};
StoreScan findStores(const QStringList &roots);

// Reads one store: the counts from its count file, never below an attempt
// file that is there (a damaged count file is told, and the files counted).
// Nothing is written.
LearnerResults readStore(const StoreLocation &store, const CourseKeys &keys);

// Every store found under `roots`, read and graded, ordered by learner
// number and then folder; the problems of the scan and of each store.
struct ClassResults
{
    QList<LearnerResults> learners;
    QStringList problems;
    int fieldCount = 0;
};
ClassResults readClass(const QStringList &roots, const CourseKeys &keys);

// What one field shows in the table: "○" when right now, else the number of
// attempts, else nothing.
QString resultMark(const FieldResult &field);

// A wrong answer and how many times the class wrote it.
struct WrongAnswer
{
    QList<StoredCell> cells;
    int count = 0;
};

// The class's totals for one field.
struct FieldSummary
{
    int right = 0; // learners whose latest attempt is right
    int tried = 0; // learners with at least one attempt
    // Median attempts of the learners who tried; none when nobody did.
    std::optional<double> medianAttempts;
    // Every distinct wrong attempt, most frequent first (ties: first seen).
    QList<WrongAnswer> wrong;
};
QList<FieldSummary> summarise(const ClassResults &results);

// The answer written out as text for lists and files: a fraction as
// (numerator)/(denominator), an exponent after "^".
QString answerText(std::span<const StoredCell> cells);

// The table as CSV in UTF-8 with a byte-order mark, CR LF line ends: one row
// per learner, then the totals.
QByteArray resultsCsv(const ClassResults &results);

} // namespace tesmal
