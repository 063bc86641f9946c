#include "problems/problempage.h"

#include "base/busy.h"
#include "base/dataline.h"
#include "base/dialogs.h"
#include "explain/explanationfiles.h"
#include "shell/storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace tesmal {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kFirstRecordedPage = 1;
constexpr int kLastRecordedPage = 6;

// A plain file that is not hidden, as the data files must be.
bool isDataFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.fileName().startsWith(u'.');
}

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

ProblemPage::ProblemPage(AnswerEditor &editor, Storage &storage, Dialogs &dialogs, ProblemPageView &view)
    : editor_(editor), storage_(storage), dialogs_(dialogs), view_(view)
{
}

QString ProblemPage::pageRecordName(int page)
{
    return u"DK252_%1.dat"_s.arg(page);
}

QString ProblemPage::keyFileName(int page, int question, int alternative, int keyCount)
{
    if (keyCount == 1)
        return u"DA252_%1_%2.dat"_s.arg(page).arg(question);
    return u"DA252_%1_%2_%3.dat"_s.arg(page).arg(question).arg(alternative);
}

QString ProblemPage::answerFileName(int page, int field, int attempt)
{
    return u"Yk252_%1_%2_%3.dat"_s.arg(page).arg(field).arg(attempt);
}

QString ProblemPage::attemptCountFileName()
{
    return u"YKNo_252.dat"_s;
}

QString ProblemPage::userFolder(const QString &sub) const
{
    // Without a user data root there is no place for learner files at all.
    if (state().UserDataRoot.isEmpty())
        return {};
    return joinPath(state().UserDataRoot, sub);
}

QString ProblemPage::findPageRecord(const QString &name) const
{
    const QString working = userFolder(QString::fromUtf16(kWorkFolderName));
    if (!working.isEmpty() && isDataFile(joinPath(working, name)))
        return joinPath(working, name);
    return findKeyFile(name);
}

QString findProblemDataFile(const StorageState &state, const QString &name)
{
    for (const QString &root : {state.ProgramFolder, state.ContentRoot}) {
        const QString data = childAnyCase(root, QString::fromUtf16(kDataFolderName), true);
        if (const QString found = findFileAnyCase(data, name); !found.isEmpty())
            return found;
    }
    return {};
}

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

QString ProblemPage::findAnswerFile(const QString &name) const
{
    const QString own = userFolder(QString::fromUtf16(kAnswerFolderName));
    if (!own.isEmpty() && isDataFile(joinPath(own, name)))
        return joinPath(own, name);
    if (!state().LearnerRoot.isEmpty()) {
        const QString stored = joinPath(joinPath(state().LearnerRoot, QString::fromUtf16(kAnswerFolderName)), name);
        if (isDataFile(stored))
            return stored;
    }
    return {};
}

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

bool ProblemPage::readPageRecordFile()
{
    const int page = editor_.CurrentPage;
    const QString name = pageRecordName(page);
    const QString path = findPageRecord(name);
    const auto records = path.isEmpty() ? std::nullopt : readPageRecord(path);
    if (!records) {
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
                LoadFailureText = QString::fromUtf16(kMissingFileText) + name;
                DataLoadFailed = true;
                return false;
            }
            if (key->size() > kKeyCellCount)
                key->resize(kKeyCellCount);
            Keys[q][a - 1] = std::move(*key);
        }
        for (int a = keyCount + 1; a <= kAlternativeCount; ++a)
            Keys[q][a - 1].clear();
    }
    return true;
}

void ProblemPage::resetPage()
{
    view_.setPageWidthTwips(640 * 15 - 410);
    editor_.InitAnswerFields();
    for (int q = 0; q <= editor_.page().LastField; ++q)
        view_.setMarkVisible(q, false);
}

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

bool ProblemPage::GradeAnswer(int field) const
{
    const int keyCount = std::clamp<int>(Records[editor_.CurrentPage][field].KeyCount, 0, kAlternativeCount);
    return tesmal::GradeAnswer(answerOf(field),
                               std::span<const AnswerKey>(Keys[field].data(), static_cast<std::size_t>(keyCount)));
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

void ProblemPage::tellWriteFailed(const char16_t *what, WriteFailure failure, const char16_t *consequence)
{
    const char16_t *why = failure == WriteFailure::NoSpace ? kNoSpaceText
        : failure == WriteFailure::NotWritable             ? kNotWritableText
                                                           : kWriteFailedText;
    QString text = QString::fromUtf16(what) + u"\r\n"_s + QString::fromUtf16(why);
    if (consequence)
        text += u"\r\n"_s + QString::fromUtf16(consequence);
    dialogs_.message(text, DialogIcon::Exclamation);
}

void ProblemPage::ReadAttemptCounts()
{
    if (state().LearnerRoot.isEmpty())
        return;
    readAttemptCountsFrom(
        joinPath(joinPath(state().LearnerRoot, QString::fromUtf16(kAnswerFolderName)), attemptCountFileName()));
}

void ProblemPage::readAttemptCountsFrom(const QString &path)
{
    if (!isDataFile(path))
        return;
    const auto lines = readTextLines(path);
    if (!lines)
        return;
    // Three numbers at a time, with blanks or commas between them.
    QList<qint32> numbers;
    for (const QString &line : *lines) {
        for (const QString &word : line.split(QRegularExpression(u"[\\s,]+"_s), Qt::SkipEmptyParts))
            numbers << word.toInt();
    }
    for (qsizetype i = 0; i + 2 < numbers.size(); i += 3) {
        const int page = numbers[i];
        const int field = numbers[i + 1];
        const qint32 count = numbers[i + 2];
        if (page < 0 || page >= kPageCount || field < 0 || field >= kFieldCount)
            continue;
        // A count no learner reaches is damage; the field starts afresh.
        if (count < 0 || count > kMaxAttemptCount)
            continue;
        AttemptCount[page][field] = count;
    }
}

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
    if (AttemptCount[page][f] >= kMaxAttemptCount) {
        // No number is left for it.
    } else if (answers.isEmpty() || !EnsureFolder(state().UserDataRoot) || !EnsureFolder(answers)) {
        failure = WriteFailure::NotWritable;
    } else {
        const qint32 attempt = AttemptCount[page][f] + 1;
        const QString file = joinPath(answers, answerFileName(page, f, attempt));
        const auto bytes = answerFileBytes(answerOf(f)); // none when it would not read back the same
        if (bytes && writeFileAtomically(file, *bytes, nullptr, &failure)) {
            AttemptCount[page][f] = attempt;
            saved = WriteAttemptCounts(true, &failure);
            if (!saved) {
                // Without its count the file would never be found again.
                AttemptCount[page][f] = attempt - 1;
                QFile::remove(file);
            }
        }
    }
    if (!saved) {
        tellWriteFailed(kAnswerNotSavedText, failure, kAnswerNotCountedText);
        if (view_.fieldVisible(f))
            view_.focusField(f);
        return;
    }

    const bool correct = GradeAnswer(f);
    view_.setMarkVisible(f, correct);
    if (correct)
        Records[page][f].Solved = true;
    Records[page][f].Answered = true;
    if (!writeWorkingPageRecord(&failure))
        tellWriteFailed(kRecordNotSavedText, failure, nullptr);

    editor_.EraseCaret(f);
    const int last = editor_.page().LastField;
    if (f < last) {
        editor_.page().CurrentField = f + 1;
        if (view_.fieldVisible(f + 1))
            view_.focusField(f + 1);
    }
    const int current = editor_.currentField();
    if (editor_.active().CellCount >= 1) {
        editor_.LayoutAnswer();
        editor_.DrawAnswer();
    }
    const auto stop = editor_.stop(editor_.Cursor[current]);
    editor_.CaretX = stop.X;
    editor_.CaretY = stop.Y;
    if (view_.fieldVisible(current))
        view_.focusField(current);

    bool allCorrect = true;
    for (int q = 0; q <= last; ++q)
        allCorrect = allCorrect && view_.markVisible(q);
    if (allCorrect)
        view_.showAllCorrectNotice();
}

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

void ProblemPage::StartHistory()
{
    for (int page = kFirstRecordedPage; page <= kLastRecordedPage; ++page)
        HistoryPosition[page].fill(1);
}

void ProblemPage::RestartHistory(int field)
{
    if (field < 0 || field >= kFieldCount)
        return;
    HistoryPosition[editor_.CurrentPage][field] = 1;
    view_.setProgressCaption(0);
}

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
        dialogs_.message(QString::fromUtf16(kResetNotSavedText), DialogIcon::Exclamation);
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
    editor_.InitAnswerFields();
    for (int f = 0; f <= last; ++f)
        view_.clearFieldCanvas(f);
    editor_.page().CurrentField = 0;
    if (!LoadPageData())
        showDataFailure();
    if (view_.fieldVisible(0))
        view_.focusField(0);
}

} // namespace tesmal
