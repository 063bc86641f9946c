#pragma once

#include <QList>
#include <QString>

#include <optional>

class QTextDocument;

namespace tesmal {

// One thing wrong with a course: the file it is in (as found on disk), the
// line (or paragraph of a document) from 1, 0 when it concerns the whole file.
struct CourseProblem
{
    QString file;
    int line = 0;
    QString message;

    friend bool operator==(const CourseProblem &, const CourseProblem &) = default;
};

struct CourseCheckOptions
{
    // The installed program folder: data/, Qelfile/ and the content root.
    QString programFolder;
    // The content root when it is a disc; empty to follow the media
    // configuration (its "CDROM" folder beside the programs).
    QString contentRoot;
};

// Reads a course tree as both programs read it, with their own readers and
// search orders, and lists every problem a learner would meet.
QList<CourseProblem> checkCourse(const CourseCheckOptions &options);

// A document as plain text, one paragraph a line, link words as [[word]]
// and pictures as [図]. No value when the document cannot be read.
std::optional<QString> documentAsText(const QString &path);

// The link words of a loaded document: each run of text in the link colour.
struct LinkRun
{
    int start = 0;
    int length = 0;
    int paragraph = 0; // from 1
    QString text;
};
QList<LinkRun> linkRuns(QTextDocument &doc);

} // namespace tesmal
