/*
 * Finds, reads and writes the learner's files for one problem page, and grades and marks its
 * answers. Page records and answer keys are looked up first in the learner's working folder, then
 * in the program folder and the course, with names matched in any case. Answers are stored one
 * file per attempt, numbered by the counts in AttemptCount, so loading counts (ReadAttemptCounts,
 * raiseCountsToAttemptFiles) must come before RestoreAnswers or ShowNextAttempt can name the right
 * file. LoadPageData reads the page record before the keys, because each question's KeyCount
 * decides which key files exist. CommitAnswer and ResetPage keep AttemptCount, Records and the
 * files on disk in step, rolling back the in-memory state when a write fails.
 */
#include "problems/problempage.h"

#include "base/busy.h"
#include "base/dataline.h"
#include "base/dialogs.h"
#include "explain/explanationfiles.h"
#include "problems/learnerwork.h"
#include "shell/storage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace tesmal {

using namespace Qt::Literals::StringLiterals;

namespace {

// The inclusive range of pages whose attempt counts WriteAttemptCounts writes and whose history
// StartHistory resets.
constexpr int kFirstRecordedPage = 1;
constexpr int kLastRecordedPage = 6;

// A plain file that is not hidden and not a link, as the data files must be.
bool isDataFile(const QString &path)
{
    // QFileInfo::isFile follows links, so a link to a file would pass without the isSymLink test.
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && !info.fileName().startsWith(u'.');
}

// Anything of that name, a dangling link included.
bool nameTaken(const QString &path)
{
    // exists() follows links and reports false for a dangling one; isSymLink catches that case, so
    // such a name still counts as used.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Must match the start of answerFileName's format, since parseAnswerFileName,
// raiseCountsToAttemptFiles and setAttemptsAside all filter directory entries with it.
const QString kAnswerFilePrefix = u"Yk252_"_s;
// The reset's dated folders in the store's answer folder.
const QString kSetAsidePrefix = u"syokika_"_s;

// Accepts an optional leading minus and 1 to 12 decimal digits; "+5", "", "-" and "1a" all fail.
// Twelve digits stay far below the qint64 limit, so the accumulation cannot overflow. Example:
// "-42" gives 4, then 42, then -42. On failure value may hold a partial number.
bool parseWholeNumber(QByteArrayView word, qint64 &value)
{
    const bool negative = word.startsWith('-');
    if (negative)
        word = word.sliced(1);
    // More digits than any count has is damage, and would overflow.
    if (word.isEmpty() || word.size() > 12)
        return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    return true;
}

// The exact name is tried first, so the directory is listed only when the case differs. An empty
// folder gives an empty result, which lets callers pass on the result of a failed lookup without
// checking it.
QString childAnyCase(const QString &folder, const QString &name, bool wantDir)
{
    if (folder.isEmpty())
        return {};
    const QString exact = joinPath(folder, name);
    const QFileInfo exactInfo(exact);
    if (wantDir ? exactInfo.isDir() : isDataFile(exact))
        return exact;
    const QDir dir(folder);
    const auto filter = (wantDir ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot;
    for (const QString &entry : dir.entryList(filter)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return joinPath(folder, entry);
    }
    return {};
}

} // namespace

QString findFileAnyCase(const QString &folder, const QString &name)
{
    return childAnyCase(folder, name, false);
}

// Reads whitespace-, comma- or line-separated numbers in triples of page, field and count, so "1 0
// 3\n1 1 0\n" gives two entries. A single bad token or out-of-range value rejects the whole file,
// and nothing is returned partly.
std::optional<QList<AttemptCountEntry>> parseAttemptCountFile(QByteArrayView bytes)
{
    // Our writer ends every line, so a file without its last line end was cut.
    if (bytes.isEmpty() || !bytes.endsWith('\n'))
        return std::nullopt;
    const auto separates = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; };
    QList<qint64> numbers;
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (separates(bytes[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < bytes.size() && !separates(bytes[end]))
            ++end;
        qint64 value = 0;
        if (!parseWholeNumber(bytes.sliced(i, end - i), value))
            return std::nullopt;
        numbers << value;
        i = end;
    }
    // Only separators, or a count of numbers that is not a multiple of three, means the triples
    // cannot be paired up.
    if (numbers.isEmpty() || numbers.size() % 3 != 0)
        return std::nullopt;
    QList<AttemptCountEntry> entries;
    for (qsizetype k = 0; k < numbers.size(); k += 3) {
        const qint64 page = numbers[k];
        const qint64 field = numbers[k + 1];
        const qint64 count = numbers[k + 2];
        // A count of zero is allowed here, unlike the attempt number in a file name, which starts
        // at 1.
        if (page < 0 || page >= kPageCount || field < 0 || field >= kFieldCount || count < 0
            || count > kMaxAttemptCount)
            return std::nullopt;
        entries << AttemptCountEntry{int(page), int(field), qint32(count)};
    }
    return entries;
}

// Example: "Yk252_2_0_5.dat" leaves the middle "2_0_5" and gives page 2, field 0, attempt 5. A
// name that is only the prefix and ".dat" leaves an empty middle, which splits into one part and
// is rejected.
std::optional<AttemptFileName> parseAnswerFileName(QStringView name)
{
    if (!name.startsWith(kAnswerFilePrefix) || !name.endsWith(u".dat"))
        return std::nullopt;
    // The 4 is the length of the ".dat" suffix checked above.
    const QStringView middle = name.sliced(kAnswerFilePrefix.size(), name.size() - kAnswerFilePrefix.size() - 4);
    const auto parts = middle.split(u'_');
    if (parts.size() != 3)
        return std::nullopt;
    qint64 numbers[3] = {};
    for (int k = 0; k < 3; ++k) {
        // Only the names our writer gives: digits, no sign, no leading zero.
        if (parts[k].isEmpty() || parts[k].size() > 12 || (parts[k].size() > 1 && parts[k].front() == u'0'))
            return std::nullopt;
        // A part such as "-5" gets past the leading-zero test and is parsed as negative, so the
        // sign check here is what rejects it.
        if (!parseWholeNumber(parts[k].toLatin1(), numbers[k]) || numbers[k] < 0)
            return std::nullopt;
    }
    // Attempts start at 1 because CommitAnswer numbers a field's first answer as its count of 0
    // plus 1.
    if (numbers[0] >= kPageCount || numbers[1] >= kFieldCount || numbers[2] < 1 || numbers[2] > kMaxAttemptCount)
        return std::nullopt;
    return AttemptFileName{int(numbers[0]), int(numbers[1]), qint32(numbers[2])};
}

// Keeps references only, so the editor, storage, dialogs and view must outlive this page.
ProblemPage::ProblemPage(AnswerEditor &editor, Storage &storage, Dialogs &dialogs, ProblemPageView &view)
    : editor_(editor), storage_(storage), dialogs_(dialogs), view_(view)
{
}

QString ProblemPage::pageRecordName(int page)
{
    return u"DK252_%1.dat"_s.arg(page);
}

// With a single key the alternative is left out of the name. Question numbers here are 1-based:
// callers pass q + 1. Example: page 2, question 3 gives "DA252_2_3.dat" when keyCount is 1, and
// "DA252_2_3_2.dat" for alternative 2 of two keys.
QString ProblemPage::keyFileName(int page, int question, int alternative, int keyCount)
{
    if (keyCount == 1)
        return u"DA252_%1_%2.dat"_s.arg(page).arg(question);
    return u"DA252_%1_%2_%3.dat"_s.arg(page).arg(question).arg(alternative);
}

// arg on non-negative ints writes no sign or leading zero, which is the form parseAnswerFileName
// requires.
QString ProblemPage::answerFileName(int page, int field, int attempt)
{
    return u"Yk252_%1_%2_%3.dat"_s.arg(page).arg(field).arg(attempt);
}

QString ProblemPage::attemptCountFileName()
{
    return u"YKNo_252.dat"_s;
}

// An empty result means "nowhere to look or write", and every caller tests for it before joining
// further names.
QString ProblemPage::userFolder(const QString &sub) const
{
    // Without a user data root there is no place for learner files at all.
    if (state().UserDataRoot.isEmpty())
        return {};
    return joinPath(state().UserDataRoot, sub);
}

// The working copy, which holds the Solved and Answered flags written by writeWorkingPageRecord,
// wins over the shipped record, so progress comes back at the next opening.
QString ProblemPage::findPageRecord(const QString &name) const
{
    const QString working = userFolder(QString::fromUtf16(kWorkFolderName));
    if (!working.isEmpty() && isDataFile(joinPath(working, name)))
        return joinPath(working, name);
    return findKeyFile(name);
}

// The program folder is searched before the content root. The data folder's name and the file's
// name are each matched in any case.
QString findProblemDataFile(const StorageState &state, const QString &name)
{
    for (const QString &root : {state.ProgramFolder, state.ContentRoot}) {
        const QString data = childAnyCase(root, QString::fromUtf16(kDataFolderName), true);
        if (const QString found = findFileAnyCase(data, name); !found.isEmpty())
            return found;
    }
    return {};
}

// Checks a candidate storage state without a ProblemPage and returns the names of the files it
// lacks. When the page record itself is missing or unreadable, the key names cannot be known, so
// only the record's name is added.
QStringList peskarCourseGaps(const StorageState &candidate)
{
    QStringList gaps = missingExplanationDocuments(candidate);
    const int page = kProblemPageNumber;
    const QString recordName = ProblemPage::pageRecordName(page);
    const QString record = findProblemDataFile(candidate, recordName);
    const auto records = record.isEmpty() ? std::nullopt : readPageRecord(record);
    if (!records)
        return gaps << recordName;
    // The keys the page opening reads, named as it names them.
    const int lines = std::min<int>(static_cast<int>(records->size()), kFieldCount);
    for (int q = 0; q < lines; ++q) {
        const qint32 keyCount = records->at(q).KeyCount;
        // keyFileName still gets the unclamped KeyCount, as readKeys passes it, so the single-key
        // form of the name is used only when KeyCount is exactly 1. A negative KeyCount asks for
        // no keys.
        for (int a = 1; a <= std::clamp<int>(keyCount, 0, kAlternativeCount); ++a) {
            const QString name = ProblemPage::keyFileName(page, q + 1, a, keyCount);
            if (findProblemDataFile(candidate, name).isEmpty())
                gaps << name;
        }
    }
    return gaps;
}

QString ProblemPage::findKeyFile(const QString &name) const
{
    return findProblemDataFile(state(), name);
}

// The second place answers are looked for, and the only place ReadAttemptCounts reads the count
// file from.
QString ProblemPage::storeAnswerFolder() const
{
    if (state().LearnerRoot.isEmpty())
        return {};
    return joinPath(state().LearnerRoot, QString::fromUtf16(kAnswerFolderName));
}

// The user's own answer folder takes precedence over the store when both hold the name.
QString ProblemPage::findAnswerFile(const QString &name) const
{
    const QString own = userFolder(QString::fromUtf16(kAnswerFolderName));
    if (!own.isEmpty() && isDataFile(joinPath(own, name)))
        return joinPath(own, name);
    if (const QString store = storeAnswerFolder(); !store.isEmpty() && isDataFile(joinPath(store, name)))
        return joinPath(store, name);
    return {};
}

// Uses nameTaken in both folders, so even a directory or a dangling link of that name keeps
// CommitAnswer from using the number.
bool ProblemPage::attemptNameTaken(const QString &name) const
{
    for (const QString &folder : {userFolder(QString::fromUtf16(kAnswerFolderName)), storeAnswerFolder()}) {
        if (!folder.isEmpty() && nameTaken(joinPath(folder, name)))
            return true;
    }
    return false;
}

// Only raises counts, never lowers them. Example: a count of 3 with files numbered up to 5 becomes
// 5. Names that do not parse are skipped. The result says whether any count changed.
bool ProblemPage::raiseCountsToAttemptFiles()
{
    bool raised = false;
    for (const QString &folder : {userFolder(QString::fromUtf16(kAnswerFolderName)), storeAnswerFolder()}) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        // Every entry of an answer file's name counts, whatever it is: a name
        // that is taken is not written over.
        const QStringList names =
            QDir(folder).entryList({kAnswerFilePrefix + u"*.dat"_s}, QDir::AllEntries | QDir::Hidden | QDir::System);
        for (const QString &name : names) {
            const auto attempt = parseAnswerFileName(name);
            if (!attempt)
                continue;
            qint32 &count = AttemptCount[attempt->page][attempt->field];
            if (attempt->attempt > count) {
                count = attempt->attempt;
                raised = true;
            }
        }
    }
    return raised;
}

// LoadFailureText is set by readPageRecordFile or readKeys. The volume line is added only when
// ContentRoot is set and is not the program folder's "CDROM" subfolder.
QString ProblemPage::dataFailureMessage() const
{
    // The course on a volume: which one was looked at, since a half-made
    // copy may carry the disc's label.
    const QString &content = state().ContentRoot;
    const bool onVolume = !content.isEmpty() && content != joinPath(state().ProgramFolder, u"CDROM"_s);
    const QString where = onVolume ? u"\r\n"_s + QString::fromUtf16(kNotOnVolumeText)
                                                    .arg(state().ContentLabel, content)
                                   : QString();
    return LoadFailureText + where + u"\r\n\r\n"_s + QString::fromUtf16(kDataFailureLine1) + u"\r\n\r\n"_s
        + QString::fromUtf16(kDataFailureLine2);
}

void ProblemPage::showDataFailure()
{
    dialogs_.message(dataFailureMessage());
}

// On failure the file is logged by path when found and by name when not, and LoadFailureText and
// DataLoadFailed are set for showDataFailure. Record lines past kFieldCount are ignored.
bool ProblemPage::readPageRecordFile()
{
    const int page = editor_.CurrentPage;
    const QString name = pageRecordName(page);
    const QString path = findPageRecord(name);
    const auto records = path.isEmpty() ? std::nullopt : readPageRecord(path);
    if (!records) {
        dialogs_.logFailure(path.isEmpty() ? name : path, path.isEmpty() ? u"not found in the program folder or the course"_s
                                                                         : u"is not a readable page record"_s);
        LoadFailureText = QString::fromUtf16(kMissingFileText) + name;
        DataLoadFailed = true;
        return false;
    }
    // Questions the record does not reach keep no keys and cannot be right.
    Records[page] = {};
    const int lines = std::min<int>(static_cast<int>(records->size()), kFieldCount);
    for (int q = 0; q < lines; ++q)
        Records[page][q] = records->at(q);
    recordLines_[page] = lines;
    return true;
}

// Relies on Records[CurrentPage] filled by readPageRecordFile. Keys is indexed by question only,
// so it holds the current page's keys. It stops at the first missing or unreadable key file, by
// which point the earlier questions' keys have already been replaced.
bool ProblemPage::readKeys()
{
    const int page = editor_.CurrentPage;
    for (int q = 0; q <= editor_.page().LastField; ++q) {
        const int keyCount = std::clamp<int>(Records[page][q].KeyCount, 0, kAlternativeCount);
        for (int a = 1; a <= keyCount; ++a) {
            const QString name = keyFileName(page, q + 1, a, Records[page][q].KeyCount);
            const QString path = findKeyFile(name);
            auto key = path.isEmpty() ? std::nullopt : readKeyFile(path);
            if (!key) {
                dialogs_.logFailure(path.isEmpty() ? name : path,
                                    path.isEmpty() ? u"not found in the program folder or the course"_s
                                                   : u"is not a readable answer key"_s);
                LoadFailureText = QString::fromUtf16(kMissingFileText) + name;
                DataLoadFailed = true;
                return false;
            }
            // Keys longer than kKeyCellCount cells are cut to that length rather than rejected.
            if (key->size() > kKeyCellCount)
                key->resize(kKeyCellCount);
            Keys[q][a - 1] = std::move(*key);
        }
        // Clears the unused alternatives, so no key from an earlier page stays behind.
        for (int a = keyCount + 1; a <= kAlternativeCount; ++a)
            Keys[q][a - 1].clear();
    }
    return true;
}

void ProblemPage::resetPage()
{
    view_.setPageWidthTwips(640 * 15 - 410);
    editor_.InitAnswerFields();
    // Only fields up to the current page's LastField have their marks hidden.
    for (int q = 0; q <= editor_.page().LastField; ++q)
        view_.setMarkVisible(q, false);
}

// Reads the record without its keys and leaves the marks hidden; LoadPageData also reads the keys
// and shows the marks saved in the record.
bool ProblemPage::LoadPageRecord()
{
    editor_.BlinkEnabled = true;
    resetPage();
    return readPageRecordFile();
}

bool ProblemPage::LoadPageData()
{
    BusyPointer busy;
    letPendingEventsRun();
    resetPage();
    if (!readPageRecordFile())
        return false;
    if (!readKeys())
        return false;
    updateMarksFromRecord();
    return true;
}

void ProblemPage::updateMarksFromRecord()
{
    const int page = editor_.CurrentPage;
    for (int q = 0; q <= editor_.page().LastField; ++q)
        view_.setMarkVisible(q, Records[page][q].Solved);
}

// Copies the editor's written cells into the member scratch_ and returns a view of it, so the next
// call overwrites what an earlier result shows.
std::span<const StoredCell> ProblemPage::answerOf(int field) const
{
    const auto cells = editor_.writtenCells(field);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        scratch_[k].Text = cells[k].Text;
        scratch_[k].Place = cells[k].Place;
        scratch_[k].IsExponent = cells[k].IsExponent;
    }
    return std::span<const StoredCell>(scratch_.data(), cells.size());
}

// A question with a KeyCount of zero or below is graded against an empty key list.
bool ProblemPage::GradeAnswer(int field) const
{
    const int keyCount = std::clamp<int>(Records[editor_.CurrentPage][field].KeyCount, 0, kAlternativeCount);
    return tesmal::GradeAnswer(answerOf(field),
                               std::span<const AnswerKey>(Keys[field].data(), static_cast<std::size_t>(keyCount)));
}

QString ProblemPage::workingPageRecordPath() const
{
    return joinPath(userFolder(QString::fromUtf16(kWorkFolderName)), pageRecordName(editor_.CurrentPage));
}

bool ProblemPage::writeWorkingPageRecord(WriteFailure *failure)
{
    if (failure)
        *failure = WriteFailure::NotWritable;
    const QString folder = userFolder(QString::fromUtf16(kWorkFolderName));
    // A working folder removed while the program runs is made again.
    if (folder.isEmpty() || !EnsureFolder(state().UserDataRoot) || !EnsureFolder(folder))
        return false;
    const int page = editor_.CurrentPage;
    const int count = editor_.page().LastField + 1;
    QList<DataLine> lines;
    for (int q = 0; q < count; ++q)
        lines << pageRecordLine(Records[page][q]);
    const QString path = joinPath(folder, pageRecordName(page));
    if (!writeDataFile(path, lines, nullptr, failure))
        return false;
    storage_.noteWorkingFile(path);
    return true;
}

// Every recorded page is written, not just the current one, as "page field count" lines, e.g. "2 0
// 3", in the form parseAttemptCountFile reads. With createFolder false a missing answer folder
// fails the write instead of being made.
bool ProblemPage::WriteAttemptCounts(bool createFolder, WriteFailure *failure)
{
    if (failure)
        *failure = WriteFailure::NotWritable;
    const QString folder = userFolder(QString::fromUtf16(kAnswerFolderName));
    if (folder.isEmpty())
        return false;
    if (!QFileInfo(folder).isDir()) {
        if (!createFolder)
            return false;
        EnsureFolder(state().UserDataRoot);
        storage_.EnsureUserSubfolder(QString::fromUtf16(kAnswerFolderName));
        if (!QFileInfo(folder).isDir())
            return false;
    }
    QStringList lines;
    for (int page = kFirstRecordedPage; page <= kLastRecordedPage; ++page) {
        for (int field = 0; field <= editor_.Pages[page].LastField; ++field)
            lines << u"%1 %2 %3"_s.arg(page).arg(field).arg(AttemptCount[page][field]);
    }
    return writeTextLines(joinPath(folder, attemptCountFileName()), lines, nullptr, failure);
}

// The same failure kind picks both the logged reason and the learner's text; the consequence gets
// its own line only when it is not empty.
void ProblemPage::tellWriteFailed(const QString &file, const char16_t *what, WriteFailure failure,
                                  const QString &consequence)
{
    dialogs_.logFailure(file, failure == WriteFailure::NoSpace       ? u"not written: no space left"_s
                              : failure == WriteFailure::NotWritable ? u"not written: the folder takes no file"_s
                                                                     : u"not written"_s);
    const char16_t *why = failure == WriteFailure::NoSpace ? kNoSpaceText
        : failure == WriteFailure::NotWritable             ? kNotWritableText
                                                           : kWriteFailedText;
    QString text = QString::fromUtf16(what) + u"\r\n"_s + QString::fromUtf16(why);
    if (!consequence.isEmpty())
        text += u"\r\n"_s + consequence;
    dialogs_.message(text, DialogIcon::Exclamation);
}

// An empty store path and an absent file both give Missing, so a first run is told apart from a
// damaged file.
CountFileReading ProblemPage::ReadAttemptCounts()
{
    const QString store = storeAnswerFolder();
    if (store.isEmpty())
        return CountFileReading::Missing;
    return readAttemptCountsFrom(joinPath(store, attemptCountFileName()));
}

// The file is parsed and checked whole before any count is assigned, so a Damaged result changes
// nothing. Fields the file does not name keep their present counts.
CountFileReading ProblemPage::readAttemptCountsFrom(const QString &path)
{
    if (!nameTaken(path))
        return CountFileReading::Missing;
    // A link or a hidden file in its place is not ours to read.
    const auto bytes = isDataFile(path) ? readRegularFile(path, kDataFileByteLimit) : std::nullopt;
    const auto entries = bytes ? parseAttemptCountFile(*bytes) : std::nullopt;
    if (!entries)
        return CountFileReading::Damaged;
    for (const AttemptCountEntry &entry : *entries)
        AttemptCount[entry.page][entry.field] = entry.count;
    return CountFileReading::Read;
}

// Refuses while HolePending is set. Otherwise it stores the answer as the next numbered attempt,
// then the counts, and only then grades and marks it. Solved is never cleared by a wrong answer,
// while Answered is set on every saved one. Focus then moves to the next field unless this was the
// last.
void ProblemPage::CommitAnswer()
{
    if (!view_.pageVisible())
        return;
    const int f = editor_.currentField();
    if (editor_.HolePending) {
        dialogs_.message(QString::fromUtf16(kHoleFillFirstText));
        if (view_.fieldVisible(f))
            view_.focusField(f);
        return;
    }
    const int page = editor_.CurrentPage;

    // The answer counts only once both it and the new count are on disk;
    // otherwise the learner is told, and the field keeps the answer for
    // another try.
    WriteFailure failure = WriteFailure::Other;
    bool saved = false;
    const QString answers = userFolder(QString::fromUtf16(kAnswerFolderName));
    // Before an attempt file is named, the message names the answer folder, or the folder's bare
    // name when there is no user root.
    QString file = answers.isEmpty() ? QString::fromUtf16(kAnswerFolderName) : answers;
    if (AttemptCount[page][f] >= kMaxAttemptCount) {
        // No number is left for it.
    } else if (answers.isEmpty() || !EnsureFolder(state().UserDataRoot) || !EnsureFolder(answers)) {
        failure = WriteFailure::NotWritable;
    } else {
        const qint32 before = AttemptCount[page][f];
        qint32 attempt = before + 1;
        // A name already taken holds an earlier answer: the count was behind.
        while (attempt <= kMaxAttemptCount && attemptNameTaken(answerFileName(page, f, attempt)))
            ++attempt;
        file = joinPath(answers, answerFileName(page, f, attempt));
        const auto bytes = answerFileBytes(answerOf(f)); // none when it would not read back the same
        // Past the last number nothing is written: no earlier answer is replaced.
        if (attempt <= kMaxAttemptCount && bytes && writeFileAtomically(file, *bytes, nullptr, &failure)) {
            AttemptCount[page][f] = attempt;
            saved = WriteAttemptCounts(true, &failure);
            if (!saved) {
                // Without its count the file would never be found again.
                AttemptCount[page][f] = before;
                QFile::remove(file);
                // After a failed count write, the message names the count file, since that is what
                // failed.
                file = joinPath(answers, attemptCountFileName());
            }
        }
    }
    if (!saved) {
        tellWriteFailed(file, kAnswerNotSavedText, failure,
                        QString::fromUtf16(kAnswerNotCountedText) + QString::fromUtf16(kAnswerStillInBoxText));
        if (view_.fieldVisible(f))
            view_.focusField(f);
        return;
    }

    // Grading happens only after both writes succeed, so a mark always belongs to an answer on
    // disk.
    const bool correct = GradeAnswer(f);
    view_.setMarkVisible(f, correct);
    if (correct)
        Records[page][f].Solved = true;
    Records[page][f].Answered = true;
    // A failed record write is reported, but the answer stays counted, because its file and count
    // are already saved.
    if (!writeWorkingPageRecord(&failure))
        tellWriteFailed(workingPageRecordPath(), kRecordNotSavedText, failure, QString::fromUtf16(kTryAgainOrTeacherText));

    editor_.EraseCaret(f);
    const int last = editor_.page().LastField;
    if (f < last) {
        editor_.page().CurrentField = f + 1;
        if (view_.fieldVisible(f + 1))
            view_.focusField(f + 1);
    }
    const int current = editor_.currentField();
    // Layout and drawing are done only when the now-active field has cells.
    if (editor_.active().CellCount >= 1) {
        editor_.LayoutAnswer();
        editor_.DrawAnswer();
    }
    const auto stop = editor_.stop(editor_.Cursor[current]);
    editor_.CaretX = stop.X;
    editor_.CaretY = stop.Y;
    if (view_.fieldVisible(current))
        view_.focusField(current);

    // Reads the visible marks, so marks set by RestoreAnswers on earlier openings count toward the
    // notice as well.
    bool allCorrect = true;
    for (int q = 0; q <= last; ++q)
        allCorrect = allCorrect && view_.markVisible(q);
    if (allCorrect)
        view_.showAllCorrectNotice();
}

// Loads each field's latest attempt, the one numbered by its AttemptCount, from the user's folder
// or the store, and grades it. Focus goes to the first field with no readable latest answer or a
// wrong one, and to field 0 when all are right. Blinking stays off through each load and is turned
// on once at the end.
void ProblemPage::RestoreAnswers()
{
    if (!view_.pageVisible())
        return;
    editor_.BlinkEnabled = false;
    const int page = editor_.CurrentPage;
    const int last = editor_.page().LastField;
    int first = -1;
    for (int j = 0; j <= last; ++j) {
        const int attempt = AttemptCount[page][j];
        const QString path = attempt > 0 ? findAnswerFile(answerFileName(page, j, attempt)) : QString();
        const auto cells = path.isEmpty() ? std::nullopt : readAnswerFile(path);
        if (!cells) {
            if (first < 0)
                first = j;
            continue;
        }
        editor_.page().CurrentField = j;
        editor_.LoadStoredAnswer(*cells);
        editor_.BlinkEnabled = false;
        const bool correct = GradeAnswer(j);
        view_.setMarkVisible(j, correct);
        if (!correct && first < 0)
            first = j;
    }
    editor_.page().CurrentField = (first < 0 || first > last) ? 0 : first;
    editor_.BlinkEnabled = true;
    if (view_.pageVisible() && view_.fieldVisible(editor_.currentField()))
        view_.focusField(editor_.currentField());
    QCoreApplication::processEvents();
}

// Position 1 makes the first ShowNextAttempt on each field show attempt 1.
void ProblemPage::StartHistory()
{
    for (int page = kFirstRecordedPage; page <= kLastRecordedPage; ++page)
        HistoryPosition[page].fill(1);
}

// A field outside 0..kFieldCount-1 is ignored, leaving the caption alone too.
void ProblemPage::RestartHistory(int field)
{
    if (field < 0 || field >= kFieldCount)
        return;
    HistoryPosition[editor_.CurrentPage][field] = 1;
    view_.setProgressCaption(0);
}

// Shows attempts one at a time in order. Example: with a count of 3 and position 1, calls show
// attempts 1, 2 and 3. At position 4 nothing is loaded, the caption is not changed and no mark is
// updated, but the position still moves on.
void ProblemPage::ShowNextAttempt()
{
    view_.setProgressHighlighted(true);
    letPendingEventsRun();
    if (view_.pageVisible()) {
        editor_.BlinkEnabled = false;
        const int page = editor_.CurrentPage;
        const int f = editor_.currentField();
        const qint32 s = HistoryPosition[page][f];
        std::optional<QList<StoredCell>> cells;
        if (AttemptCount[page][f] >= s) {
            view_.setProgressCaption(s);
            const QString path = findAnswerFile(answerFileName(page, f, s));
            if (!path.isEmpty())
                cells = readAnswerFile(path);
        }
        if (cells)
            editor_.LoadStoredAnswer(*cells);
        // Past the last attempt the position only stops short of overflowing.
        if (s < std::numeric_limits<qint32>::max())
            HistoryPosition[page][f] = s + 1;
        if (cells)
            view_.setMarkVisible(f, GradeAnswer(f));
        editor_.BlinkEnabled = true;
        if (view_.pageVisible() && view_.fieldVisible(f))
            view_.focusField(f);
    }
    view_.setProgressHighlighted(false);
    letPendingEventsRun();
}

// Moves this page's attempt files out of the page's way into a new folder inside the store, named
// with the prefix and the current local time to the second, with _2, _3 and so on added while that
// name is taken. Files in the user's folder are copied, and files in the store are renamed.
// Returns true at once when the page has no attempt files.
bool ProblemPage::setAttemptsAside(int page)
{
    const QString work = userFolder(QString::fromUtf16(kAnswerFolderName));
    const QString store = storeAnswerFolder();
    const auto pageFiles = [page](const QString &folder) {
        QStringList files;
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return files;
        for (const QString &name : QDir(folder).entryList({kAnswerFilePrefix + u"*.dat"_s}, QDir::Files | QDir::Hidden)) {
            const auto attempt = parseAnswerFileName(name);
            if (attempt && attempt->page == page)
                files << joinPath(folder, name);
        }
        return files;
    };
    const QStringList working = pageFiles(work);
    const QStringList stored = pageFiles(store);
    if (working.isEmpty() && stored.isEmpty())
        return true;
    const QFileInfo storeInfo(store);
    // The set-aside folder is made only inside a real store directory, never through a link.
    if (store.isEmpty() || !storeInfo.isDir() || storeInfo.isSymLink())
        return false;

    const QString base = joinPath(store, kSetAsidePrefix + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s));
    QString aside = base;
    for (int n = 2; nameTaken(aside); ++n)
        aside = base + u'_' + QString::number(n);
    if (!QDir().mkdir(aside))
        return false;

    // Copies first and renames after, so that a failure can put back all of it.
    bool done = true;
    QStringList copies;
    for (const QString &file : working) {
        if (!copyVerified(file, aside)) {
            done = false;
            break;
        }
        copies << joinPath(aside, QFileInfo(file).fileName());
    }
    QStringList moved;
    for (qsizetype k = 0; done && k < stored.size(); ++k) {
        // A rename never replaces: a name met twice stops the reset.
        if (!QFile::rename(stored[k], joinPath(aside, QFileInfo(stored[k]).fileName())))
            done = false;
        else
            moved << stored[k];
    }
    // Undoes the work in reverse: moved files are renamed back, copies removed, and the folder
    // removed, which rmdir does only once it is empty.
    if (!done) {
        for (const QString &file : moved)
            QFile::rename(joinPath(aside, QFileInfo(file).fileName()), file);
        for (const QString &copy : copies)
            QFile::remove(copy);
        QDir().rmdir(aside);
        return false;
    }
    // Working files are removed only after every copy and rename has succeeded, so a failure
    // leaves them where they were.
    for (const QString &file : working)
        QFile::remove(file);
    return true;
}

// Asks first and then works in an order that can be undone. The cleared record is written, then
// the attempts are set aside; either failure restores the old record. Only then are counts,
// cursors and cells zeroed, the counts written, and the page reloaded.
void ProblemPage::ResetPage()
{
    if (!view_.pageVisible())
        return;
    if (!dialogs_.askYesNo(QString::fromUtf16(kResetQuestionLine1) + u"\r\n"_s
                               + QString::fromUtf16(kResetQuestionLine2),
                           DialogIcon::Warning))
        return;
    const int page = editor_.CurrentPage;
    const int last = editor_.page().LastField;

    // The cleared record goes to disk first: if it cannot, the old one would
    // come back at the next opening, so nothing is reset and the learner is told.
    const auto savedRecords = Records[page];
    for (QuestionRecord &record : Records[page]) {
        record.Solved = false;
        record.Answered = false;
    }
    if (!writeWorkingPageRecord()) {
        Records[page] = savedRecords;
        dialogs_.logFailure(workingPageRecordPath(), u"not written: the page was not reset"_s);
        dialogs_.message(QString::fromUtf16(kResetNotSavedText) + u"\r\n"_s + QString::fromUtf16(kTryAgainOrTeacherText),
                         DialogIcon::Exclamation);
        return;
    }
    // The numbers start again at 1 only once no earlier attempt holds those
    // names: they are kept in the store, out of the page's way.
    if (!setAttemptsAside(page)) {
        Records[page] = savedRecords;
        // Writes the restored record back over the cleared one already on disk; the result of this
        // write is not checked.
        writeWorkingPageRecord();
        dialogs_.logFailure(storeAnswerFolder(), u"the earlier attempts could not be set aside: the page was not reset"_s);
        dialogs_.message(QString::fromUtf16(kResetStoreText) + u"\r\n"_s + QString::fromUtf16(kTryAgainOrTeacherText),
                         DialogIcon::Exclamation);
        return;
    }

    for (int f = 0; f <= last; ++f) {
        AttemptCount[page][f] = 0;
        editor_.Cursor[f] = 0;
        auto &field = editor_.field(f);
        for (auto &cell : field.Cells)
            cell = {};
        field.CellCount = 0;
    }
    // The zeroed counts go to disk at once: a run that ends before the next
    // commit must not come back counting attempts that were put aside.
    WriteAttemptCounts();
    editor_.InitAnswerFields();
    for (int f = 0; f <= last; ++f)
        view_.clearFieldCanvas(f);
    editor_.page().CurrentField = 0;
    // Reloads the record and keys, which also shows the now-cleared marks.
    if (!LoadPageData())
        showDataFailure();
    if (view_.fieldVisible(0))
        view_.focusField(0);
}

} // namespace tesmal
