/*
 * Exercises ProblemPage against real files in a temporary folder. A Course fixture lays out
 * program, content and user folders and writes the page record and key files for a page of three
 * fields. It drives an AnswerEditor through a fake host and a fake view that records every call.
 * Each test opens the page (load, then restore), types cells and commits. It then checks the
 * attempt files, the attempt-count file, the working copy of the page record, the marks and the
 * editor state. Further tests cover the count file's parser, reset, the attempt history, and links
 * planted where files are read or named.
 */
#include "base/cp932.h"
#include "base/dataline.h"
#include "base/testing/filesizelimit.h"
#include "editor/testing/fakeeditorhost.h"
#include "problems/problempage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

// Registers CountFileReading so the countFileReading_data table can hold it in a column and QFETCH
// can take it back out.
Q_DECLARE_METATYPE(tesmal::CountFileReading)

namespace {

// Stands in for the page's view: every field is reported visible, and each call the page makes is
// kept in a public field. Tests then check marks, focus, width, notices, the history caption,
// highlights and the order of cleared canvases.
class FakePageView final : public ProblemPageView
{
public:
    bool pageVisible() const override { return true; }
    bool fieldVisible(int) const override { return true; }
    void focusField(int field) override { focused = field; }
    // Reads back what setMarkVisible stored, so a mark is only on after the page has set it.
    bool markVisible(int field) const override { return marks[field]; }
    void setMarkVisible(int field, bool visible) override { marks[field] = visible; }
    void setPageWidthTwips(int width) override { pageWidth = width; }
    void showAllCorrectNotice() override { ++notices; }
    // The caption is built from the attempt number, so tests compare it against the same format: 0
    // after RestartHistory, then 1, 2, 3 as attempts are shown.
    void setProgressCaption(int attempt) override { progressCaption = u"経過 %1"_s.arg(attempt); }
    // Appended rather than replaced, so one press that lights the button and then puts it out
    // leaves two entries.
    void setProgressHighlighted(bool on) override { progressHighlights << on; }
    void clearFieldCanvas(int field) override { clearedCanvases << field; }

    // Value-initialised, so every mark starts off.
    std::array<bool, kFieldCount> marks{};
    QString progressCaption;
    QList<bool> progressHighlights;
    QList<int> clearedCanvases;
    // -1 means focusField has not been called yet.
    int focused = -1;
    int pageWidth = 0;
    int notices = 0;
};

// Returns an empty array both for an empty file and for one that cannot be opened, so tests that
// must tell these apart also check QFile::exists.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, so tests can write into QELTemp or kaitou folders the fixture
// never made; a failed open is recorded as a test failure.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A course on disk: program folder, content root, user data root and the
// learner's folder, with a page of three questions.
struct Course
{
    // Builds all four roots under one temporary folder, with ContentRoot inside the program
    // folder. The learner's kaitou store exists from the start, but user/kaitou, where commits
    // land, is not made here.
    Course()
    {
        state.ProgramFolder = dir.filePath(u"prog"_s);
        state.ContentRoot = dir.filePath(u"prog/CDROM"_s);
        state.UserDataRoot = dir.filePath(u"user"_s);
        state.LearnerRoot = dir.filePath(u"user/d12"_s);
        QDir().mkpath(state.UserDataRoot);
        QDir().mkpath(state.LearnerRoot + u"/kaitou"_s);
        services.dialogs = &host.dialogsFake;
        // Sizes the fake host reports for fields 0 to 2; commitBytes makes field 1 taller for
        // fractions.
        host.sizes[0] = QSize(1035, 555);
        host.sizes[1] = QSize(4215, 555);
        host.sizes[2] = QSize(1215, 555);
        // A click on a field selects it, as a learner's click would.
        host.onClick = [this](int field) { editor.SelectAnswerField(field); };
    }

    // Always the program folder's data folder, never ContentRoot.
    QString data(const QString &name) const { return state.ProgramFolder + u"/data/"_s + name; }
    // The working kaitou folder where commits are written, as opposed to the learner's store under
    // LearnerRoot.
    QString answerFile(const QString &name) const { return state.UserDataRoot + u"/kaitou/"_s + name; }

    // The standard page: 540; one of two forms; 180.
    void writeStandardData(const QString &folder)
    {
        // The fifth column of each record is the field's key count (1, 2, 1). That is why field 1
        // has two key files carrying a key index; the third record ends True, which is read back
        // as Spare.
        writeBytes(folder + u"/DK252_3.dat"_s, "Q1,0,0,0,1,False,False,False\r\nQ2,0,0,0,2,False,False,False\r\n"
                                              "Q3,0,0,0,1,False,False,True\r\n");
        // Each key line is one cell: its text, its placement and a flag, so field 0's key is 5, 4,
        // 0 and field 2's is 1, 8, 0.
        writeBytes(folder + u"/DA252_3_1.dat"_s, "5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n");
        writeBytes(folder + u"/DA252_3_2_1.dat"_s, "a,futuu,False\r\nb,futuu,False\r\n");
        writeBytes(folder + u"/DA252_3_2_2.dat"_s, "b,futuu,False\r\n");
        writeBytes(folder + u"/DA252_3_3.dat"_s, "1,futuu,False\r\n8,futuu,False\r\n0,futuu,False\r\n");
    }

    bool open()
    {
        // Sets the page and the field range before loading, since LoadPageData and RestoreAnswers
        // take them from the editor. RestoreAnswers runs even when loading fails.
        editor.CurrentPage = kProblemPageNumber;
        editor.page().LastField = 2;
        editor.page().CurrentField = 0;
        const bool ok = page.LoadPageData();
        page.RestoreAnswers();
        return ok;
    }

    void type(const QStringList &symbols)
    {
        for (const QString &s : symbols) {
            // ^ is not a symbol: it toggles exponent mode, so the cells typed after it carry the
            // exponent flag.
            if (s == u"^")
                editor.ToggleExponent();
            else {
                editor.PendingSymbol = s;
                editor.InsertSymbol();
            }
        }
    }

    void commit(int field, const QStringList &symbols)
    {
        editor.SelectAnswerField(field);
        // A field that already holds cells is cleared first; ClearAnswer asks for confirmation, so
        // a Yes is scripted before it is called.
        if (!editor.writtenCells(field).empty()) {
            host.dialogsFake.script(DialogAnswer::Yes);
            editor.ClearAnswer();
        }
        type(symbols);
        page.CommitAnswer();
    }

    // Members are built in declaration order. The editor needs the host, storage needs state and
    // services, and the page needs all of them, so each must stay below what it uses.
    QTemporaryDir dir;
    StorageState state;
    StorageServices services;
    FakeEditorHost host;
    AnswerEditor editor{EditorVariant::Peskar, host};
    Storage storage{state, services};
    FakePageView view;
    ProblemPage page{editor, storage, host.dialogsFake, view};
};

// The cells of field 0's only key, so committing these marks field 0 correct.
const QStringList k540{u"5"_s, u"4"_s, u"0"_s};

} // namespace

// Each private slot is one test run by QtTest; a slot ending in _data supplies the rows for the
// test of the same name.
class TestProblemPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workingCopyWinsUntilRemoved();
    void dataOnlyOnContentRoot();
    void keyFileNames();
    void missingKeyFile();
    void missingPageRecord();
    void missingFileNamesTheVolume();
    void courseGapsOfAVolume_data();
    void courseGapsOfAVolume();
    void commitWritesAttemptsAndCounts();
    void commitBytes();
    void emptyCommit();
    void secondKeyMatches();
    void correctThenWrong();
    void lastFieldKeepsTheCaret();
    void holeBlocksTheCommit();
    void allCorrectShowsTheNotice();
    void restoreStartsAtFirstUnfinishedField();
    void countFileReading_data();
    void countFileReading();
    void countsNeverBelowTheFilesOnDisk();
    void linksInTheStoreAreNotRead();
    void longStoredAnswerRestored_data();
    void longStoredAnswerRestored();
    void failedWriteKeepsPreviousFiles();
    void historyWalksThroughTheAttempts();
    void historyFirstPressAfterStart();
    void historyFindsAttemptsInTheStore();
    void resetAnsweredNo();
    void resetAnsweredYes();
    void resetThatCannotBeStoredChangesNothing();
    void resetWithoutAStoreChangesNothing();
};

void TestProblemPage::workingCopyWinsUntilRemoved()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    // A working copy of the page record in QELTemp that marks field 0 solved.
    writeBytes(c.state.UserDataRoot + u"/QELTemp/DK252_3.dat"_s,
               "Q1,0,0,0,1,True,True,False\r\nQ2,0,0,0,2,False,False,False\r\nQ3,0,0,0,1,False,False,False\r\n");
    // The working copy is read in place of the course's record, so field 0 opens solved with its
    // mark on.
    QVERIFY(c.open());
    QVERIFY(c.page.Records[3][0].Solved);
    QVERIFY(c.view.marks[0]);
    QFile::remove(c.state.UserDataRoot + u"/QELTemp/DK252_3.dat"_s);
    QVERIFY(c.open());
    // With the working copy removed, the course's own record is read again.
    QVERIFY(!c.page.Records[3][0].Solved);
    QVERIFY(!c.view.marks[0]);
    QVERIFY(c.page.Records[3][2].Spare);
    QCOMPARE(c.view.pageWidth, 9190);
}

void TestProblemPage::dataOnlyOnContentRoot()
{
    Course c;
    // The disc spells its folder in capitals.
    c.writeStandardData(c.state.ContentRoot + u"/DATA"_s);
    // Nothing lies in the program folder, so the keys can only come from ContentRoot/DATA; field
    // 1's second key, b, is one cell.
    QVERIFY(c.open());
    QCOMPARE(c.page.Keys[1][1].size(), 1);
    QVERIFY(!c.page.DataLoadFailed);
}

void TestProblemPage::keyFileNames()
{
    // The arguments are page, field counted from 1, key index and key count. With one key the name
    // ends at the field, as in DA252_3_1.dat; with two it gains _1 or _2.
    QCOMPARE(ProblemPage::keyFileName(3, 1, 1, 1), u"DA252_3_1.dat"_s);
    QCOMPARE(ProblemPage::keyFileName(3, 2, 1, 2), u"DA252_3_2_1.dat"_s);
    QCOMPARE(ProblemPage::keyFileName(3, 2, 2, 2), u"DA252_3_2_2.dat"_s);
    // With two keys the single-key name is not read.
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    // A decoy under the single-key name, whose cell z would appear in Keys[1] if it were read.
    writeBytes(c.data(u"DA252_3_2.dat"_s), "z,futuu,False\r\n");
    QVERIFY(c.open());
    QCOMPARE(c.page.Keys[1][0].first().Text, u"a"_s);
    QCOMPARE(c.page.Keys[1][1].first().Text, u"b"_s);
}

void TestProblemPage::missingKeyFile()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QFile::remove(c.data(u"DA252_3_2_2.dat"_s));
    // Loading stops at the missing key, returns false, sets DataLoadFailed and builds a message
    // that names the file.
    QVERIFY(!c.open());
    QVERIFY(c.page.DataLoadFailed);
    QCOMPARE(c.page.dataFailureMessage(),
             u"ファイルがありません。  DA252_3_2_2.dat\r\n\r\nデーター読み込みに失敗しました。\r\n\r\n"
             u"正しく動作しません。終了して、再起動してください。"_s);
    // Keys read before the missing one stay.
    QCOMPARE(c.page.Keys[0][0].size(), 3);
}

void TestProblemPage::missingPageRecord()
{
    Course c;
    // No data is written at all, so the page record, the first file sought, is the one named.
    QVERIFY(!c.open());
    QCOMPARE(c.page.LoadFailureText, u"ファイルがありません。  DK252_3.dat"_s);
}

void TestProblemPage::missingFileNamesTheVolume()
{
    Course c;
    // In this media mode the message also names the volume label and its folder, which does not
    // exist here.
    c.state.MediaMode = u"YN"_s;
    c.state.ContentRoot = c.dir.filePath(u"media/TOKAMIR"_s);
    c.state.ContentLabel = u"TOKAMIR"_s;
    QVERIFY(!c.open());
    QCOMPARE(c.page.dataFailureMessage(),
             u"ファイルがありません。  DK252_3.dat\r\n講座のディスク TOKAMIR（"_s + c.state.ContentRoot
                 + u"）にもありません。\r\n\r\nデーター読み込みに失敗しました。\r\n\r\n"
                   u"正しく動作しません。終了して、再起動してください。"_s);
}

void TestProblemPage::courseGapsOfAVolume_data()
{
    QTest::addColumn<QString>("where");   // "volume" or "program": where the course lies
    QTest::addColumn<QString>("removed"); // a file taken from it
    QTest::addColumn<QStringList>("gaps");
    QTest::newRow("whole course on the volume") << u"volume"_s << QString() << QStringList{};
    QTest::newRow("whole course in the program folder") << u"program"_s << QString() << QStringList{};
    QTest::newRow("a key missing") << u"volume"_s << u"data/DA252_3_2_2.dat"_s
                                   << QStringList{u"DA252_3_2_2.dat"_s};
    QTest::newRow("no page record") << u"volume"_s << u"data/DK252_3.dat"_s << QStringList{u"DK252_3.dat"_s};
    QTest::newRow("a document missing") << u"volume"_s << u"QELFILE/外角.rtf"_s << QStringList{u"外角.rtf"_s};
}

void TestProblemPage::courseGapsOfAVolume()
{
    // Lays out a whole course either on the volume or in the program folder and removes at most
    // one file. It then checks that peskarCourseGaps lists exactly the missing names.
    QFETCH(QString, where);
    QFETCH(QString, removed);
    QFETCH(QStringList, gaps);

    Course c;
    c.state.ContentRoot = c.dir.filePath(u"media/TOKAMIR"_s);
    const bool onVolume = where == u"volume";
    const QString root = onVolume ? c.state.ContentRoot : c.state.ProgramFolder;
    c.writeStandardData(root + u"/data"_s);
    // The documents folder is spelled in capitals on the volume and in mixed case in the program
    // folder.
    const QString documents = root + (onVolume ? u"/QELFILE/"_s : u"/Qelfile/"_s);
    for (const QString &name : {u"F252_3_1.rtf"_s, u"外角.rtf"_s})
        writeBytes(documents + name, "{\\rtf1 x}");
    // The document list always goes in the program folder's data folder, encoded with toCp932
    // because it names a document in Japanese.
    writeBytes(c.data(u"QelData2.dat"_s), toCp932(u"\"F252_3_1.rtf\",\"F252_3_1.rtf\"\r\n"
                                                  u"\"外角.rtf\",\"外角.rtf\"\r\n"));
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(root + u'/' + removed));
    // The volume folder exists even when the course lies in the program folder.
    QDir().mkpath(c.state.ContentRoot);

    QCOMPARE(peskarCourseGaps(c.state), gaps);
}

void TestProblemPage::commitWritesAttemptsAndCounts()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    // First an attempt holding only 5, then the right answer, so field 0 has attempt files 1 and 2
    // and a count of 2.
    c.commit(0, {u"5"_s});
    c.commit(0, k540);
    QVERIFY(QFile::exists(c.answerFile(u"Yk252_3_0_1.dat"_s)));
    QVERIFY(QFile::exists(c.answerFile(u"Yk252_3_0_2.dat"_s)));
    QCOMPARE(c.page.AttemptCount[3][0], 2);
    // Page 3 gets one line per field up to LastField, so three lines; every other page gets only
    // field 0.
    c.editor.Pages[3].LastField = 2;
    QVERIFY(c.page.WriteAttemptCounts());
    // Each line is page, field and count, pages 1 to 6 in order, each line ending in CR LF.
    QCOMPARE(bytesOf(c.answerFile(u"YKNo_252.dat"_s)),
             QByteArray("1 0 0\r\n2 0 0\r\n3 0 2\r\n3 1 0\r\n3 2 0\r\n4 0 0\r\n5 0 0\r\n6 0 0\r\n"));
    // The working copy of the page record follows every commit.
    const auto record = readPageRecord(c.state.UserDataRoot + u"/QELTemp/DK252_3.dat"_s);
    QVERIFY(record);
    QCOMPARE(record->size(), 3);
    QVERIFY(record->at(0).Solved && record->at(0).Answered);
    QVERIFY(record->at(2).Spare);
}

void TestProblemPage::commitBytes()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    // A taller field leaves room for a denominator.
    c.host.sizes[1] = QSize(3012, 855); // a field with fractions
    QVERIFY(c.open());
    c.editor.SelectAnswerField(1);
    c.type({u"2"_s, u"×"_s});
    c.editor.SetDenominatorPlace();
    c.type({u"x"_s, u"^"_s, u"2"_s});
    c.page.CommitAnswer();
    // One line per cell: the text; the placement, futuu before SetDenominatorPlace and bunbo
    // after; and the exponent flag, True only for the 2 typed after ^. The multiplication sign is
    // written as the two bytes shown.
    QCOMPARE(bytesOf(c.answerFile(u"Yk252_3_1_1.dat"_s)),
             QByteArray("2,futuu,False\r\n\x81\x7e,futuu,False\r\nx,bunbo,False\r\n2,bunbo,True\r\n"));
}

void TestProblemPage::emptyCommit()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    // With nothing typed, the commit still writes attempt 1 as an empty file and records the field
    // as answered but not solved.
    c.page.CommitAnswer();
    QVERIFY(QFile::exists(c.answerFile(u"Yk252_3_0_1.dat"_s)));
    QCOMPARE(bytesOf(c.answerFile(u"Yk252_3_0_1.dat"_s)), QByteArray());
    QVERIFY(!c.view.marks[0]);
    QVERIFY(c.page.Records[3][0].Answered);
    QVERIFY(!c.page.Records[3][0].Solved);
}

void TestProblemPage::secondKeyMatches()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    // Field 1's keys are a,b and b. b alone matches the second key, a alone matches neither, and a
    // with an exponent b differs from the first key in the exponent flag.
    c.commit(1, {u"b"_s});
    QVERIFY(c.view.marks[1]);
    c.commit(1, {u"a"_s});
    QVERIFY(!c.view.marks[1]);
    c.commit(1, {u"a"_s, u"^"_s, u"b"_s});
    QVERIFY(!c.view.marks[1]);
}

void TestProblemPage::correctThenWrong()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    c.commit(0, k540);
    QVERIFY(c.view.marks[0]);
    QVERIFY(c.page.Records[3][0].Solved);
    // Solved stays set once reached, while the mark follows the latest attempt.
    c.commit(0, {u"5"_s, u"4"_s});
    QVERIFY(!c.view.marks[0]);
    QVERIFY(c.page.Records[3][0].Solved);
    // Reopened: the record says solved, the latest attempt is wrong.
    QVERIFY(c.open());
    // Restore shows the latest attempt, so the mark is off, and the caret goes to field 0 as the
    // first field whose latest attempt is wrong.
    QVERIFY(!c.view.marks[0]);
    QCOMPARE(c.editor.currentField(), 0);
}

void TestProblemPage::lastFieldKeepsTheCaret()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    // A commit moves the caret on to the next field even when the answer is wrong.
    c.commit(0, {u"1"_s});
    QCOMPARE(c.editor.currentField(), 1);
    c.commit(2, {u"1"_s, u"8"_s, u"0"_s});
    QCOMPARE(c.editor.currentField(), 2);
    QCOMPARE(c.view.focused, 2);
    // On the last field the caret stays where it is, at stop 3, after the three cells just typed.
    QCOMPARE(c.editor.CaretX, c.editor.stop(3).X);
}

void TestProblemPage::holeBlocksTheCommit()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    // A pending hole stops the commit: the page shows kHoleFillFirstText, counts nothing and
    // writes no file.
    c.editor.HolePending = true;
    c.page.CommitAnswer();
    QCOMPARE(c.host.dialogsFake.lastText(), QString::fromUtf16(kHoleFillFirstText));
    QCOMPARE(c.page.AttemptCount[3][0], 0);
    QVERIFY(!QFile::exists(c.answerFile(u"Yk252_3_0_1.dat"_s)));
}

void TestProblemPage::allCorrectShowsTheNotice()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    c.commit(0, k540);
    // a then b matches field 1's first key, but field 2 is still unanswered, so no notice yet.
    c.commit(1, {u"a"_s, u"b"_s});
    QCOMPARE(c.view.notices, 0);
    c.commit(2, {u"1"_s, u"8"_s, u"0"_s});
    QCOMPARE(c.view.notices, 1);
    // Committing the same right answer again shows the notice again; every commit that leaves all
    // fields correct shows it.
    c.commit(2, {u"1"_s, u"8"_s, u"0"_s});
    QCOMPARE(c.view.notices, 2);
}

void TestProblemPage::restoreStartsAtFirstUnfinishedField()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    c.commit(0, k540);
    c.commit(1, {u"x"_s});
    c.commit(2, {u"1"_s, u"8"_s, u"0"_s});
    // The latest attempts move to the learner's store, as at exit.
    QDir kaitou(c.state.UserDataRoot + u"/kaitou"_s);
    for (const QString &name : kaitou.entryList(QDir::Files))
        QFile::rename(kaitou.filePath(name), c.state.LearnerRoot + u"/kaitou/"_s + name);
    // Empties the editor's fields, so whatever shows after open comes from the store alone.
    c.editor.InitAnswerFields();
    QVERIFY(c.open());
    QCOMPARE(c.editor.writtenCells(0).size(), std::size_t(3));
    QCOMPARE(c.editor.writtenCells(1)[0].Text, u"x"_s);
    QVERIFY(c.view.marks[0] && !c.view.marks[1] && c.view.marks[2]);
    // Field 1 holds the wrong x, so the caret starts there with blinking on.
    QCOMPARE(c.editor.currentField(), 1);
    QVERIFY(c.editor.BlinkEnabled);
}

void TestProblemPage::longStoredAnswerRestored_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("restored");
    QTest::newRow("fifty symbols, all of them") << 50 << 50;
    QTest::newRow("fifty-one lines, unreadable") << 51 << 0;
}

void TestProblemPage::longStoredAnswerRestored()
{
    QFETCH(int, lines);
    QFETCH(int, restored);
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    // The count file gives field 0 one attempt, so restore reads Yk252_3_0_1.dat from the store.
    writeBytes(c.state.LearnerRoot + u"/kaitou/YKNo_252.dat"_s, "3 0 1\r\n");
    QByteArray answer;
    for (int i = 0; i < lines; ++i)
        answer += QByteArray::number(i % 10) + ",futuu,False\r\n";
    writeBytes(c.state.LearnerRoot + u"/kaitou/Yk252_3_0_1.dat"_s, answer);
    c.page.ReadAttemptCounts();
    QVERIFY(c.open());
    QCOMPARE(int(c.editor.writtenCells(0).size()), restored);
    // The editor cursor ends after the last restored cell, or at 0 when the file is rejected.
    QCOMPARE(int(c.editor.Cursor[0]), restored);
    if (restored > 0)
        QCOMPARE(c.editor.writtenCells(0)[restored - 1].Text, QString::number((restored - 1) % 10));
}

void TestProblemPage::countFileReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("present");
    QTest::addColumn<CountFileReading>("reading");
    QTest::addColumn<QList<int>>("counts"); // fields 0..2 of page 3 afterwards

    // Counts are seeded with 9, so a row can tell a value set from the file apart from one left
    // alone.
    const QList<int> untouched{9, 9, 9};
    // Values are split by blanks, runs of blanks or commas. The page 1 line leaves page 3 alone,
    // and 3 2 0 sets field 2 to 0 rather than keeping 9.
    QTest::newRow("blanks or commas") << QByteArray("1 0 0\r\n3,0,4\r\n3  1   2\r\n3 2 0\r\n") << true
                                      << CountFileReading::Read << QList<int>{4, 2, 0};
    // Field 2 has no line, so it keeps the seeded 9.
    QTest::newRow("LF ends") << QByteArray("3 0 1\n3 1 5\n") << true << CountFileReading::Read
                             << QList<int>{1, 5, 9};
    QTest::newRow("missing") << QByteArray() << false << CountFileReading::Missing << untouched;
    // A file that exists but is empty counts as damaged, unlike a missing one.
    QTest::newRow("empty") << QByteArray() << true << CountFileReading::Damaged << untouched;
    // Every damaged row leaves all counts at 9, even where valid lines come before the bad one:
    // the file is applied whole or not at all.
    QTest::newRow("torn mid-line") << QByteArray("1 0 0\r\n3 0 4\r\n3 1") << true << CountFileReading::Damaged
                                   << untouched;
    // Cut inside a number: the line end is missing.
    QTest::newRow("torn mid-number") << QByteArray("3 0 4\r\n3 1 1") << true << CountFileReading::Damaged
                                     << untouched;
    QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n") << true << CountFileReading::Damaged << untouched;
    QTest::newRow("zeros from a power cut") << QByteArray(64, '\0') + "\n" << true << CountFileReading::Damaged
                                            << untouched;
    QTest::newRow("page out of range") << QByteArray("3 0 4\r\n9 0 5\r\n") << true << CountFileReading::Damaged
                                       << untouched;
    // Negative counts and the largest int value are both refused.
    QTest::newRow("negative count") << QByteArray("3 0 -1\r\n") << true << CountFileReading::Damaged << untouched;
    QTest::newRow("count past the bound") << QByteArray("3 0 2147483647\r\n") << true << CountFileReading::Damaged
                                          << untouched;
    // Ten thousand valid seven-byte lines, 70000 bytes, so only the file's size makes it damaged.
    QTest::newRow("over the size bound") << QByteArray("3 0 1\r\n").repeated(10000) << true
                                         << CountFileReading::Damaged << untouched;
}

void TestProblemPage::countFileReading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, present);
    QFETCH(CountFileReading, reading);
    QFETCH(QList<int>, counts);

    Course c;
    for (int f = 0; f < 3; ++f)
        c.page.AttemptCount[3][f] = 9;
    // Rows marked absent write nothing, so the file is missing rather than empty.
    if (present)
        writeBytes(c.state.LearnerRoot + u"/kaitou/YKNo_252.dat"_s, bytes);
    QCOMPARE(c.page.ReadAttemptCounts(), reading);
    for (int f = 0; f < 3; ++f)
        QCOMPARE(c.page.AttemptCount[3][f], counts[f]);
}

void TestProblemPage::countsNeverBelowTheFilesOnDisk()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    const QString store = c.state.LearnerRoot + u"/kaitou/"_s;
    // Attempts 1 and 4 of field 0 lie in the learner's store and attempt 2 of field 1 in the
    // working folder; the scan looks in both.
    writeBytes(store + u"Yk252_3_0_1.dat"_s, "1,futuu,False\r\n");
    writeBytes(store + u"Yk252_3_0_4.dat"_s, "4,futuu,False\r\n");
    writeBytes(c.answerFile(u"Yk252_3_1_2.dat"_s), "b,futuu,False\r\n");
    // Names that are not ours to count.
    writeBytes(store + u"Yk252_3_2_07.dat"_s, "x");
    writeBytes(store + u"Yk252_3_2_x.dat"_s, "x");
    writeBytes(store + u"Yk252_3_2_9.dat.Ab3dE9"_s, "x");
    // Each count rises to the highest attempt number found: 4 for field 0 and 2 for field 1. Field
    // 2 stays 0 because a zero-padded number, a non-number and an extra suffix are all skipped.
    QVERIFY(c.page.raiseCountsToAttemptFiles());
    QCOMPARE(c.page.AttemptCount[3][0], 4);
    QCOMPARE(c.page.AttemptCount[3][1], 2);
    QCOMPARE(c.page.AttemptCount[3][2], 0);
    // A second call finds nothing to raise and returns false.
    QVERIFY(!c.page.raiseCountsToAttemptFiles());

    // With the count behind anyway (say, set by hand), a commit still takes a free name.
    c.page.AttemptCount[3][0] = 0;
    // With the count at 0 there is no attempt to restore, so field 0 opens empty.
    QVERIFY(c.open());
    QCOMPARE(c.editor.writtenCells(0).size(), std::size_t(0));
    writeBytes(c.answerFile(u"Yk252_3_0_5.dat"_s), "5,futuu,False\r\n");
    // From count 0 the commit tries attempt 1. That name is taken in the store, so it writes 2 and
    // the count becomes 2.
    c.commit(0, k540);
    QCOMPARE(c.page.AttemptCount[3][0], 2);
    QCOMPARE(bytesOf(c.answerFile(u"Yk252_3_0_2.dat"_s)), QByteArray("5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n"));
    // From count 3, attempt 4 is taken in the store and 5 in the working folder, so the answer
    // goes to 6 and neither existing file is touched.
    c.page.AttemptCount[3][0] = 3;
    c.commit(0, {u"7"_s});
    QCOMPARE(c.page.AttemptCount[3][0], 6);
    QCOMPARE(bytesOf(store + u"Yk252_3_0_4.dat"_s), QByteArray("4,futuu,False\r\n"));
    QCOMPARE(bytesOf(c.answerFile(u"Yk252_3_0_5.dat"_s)), QByteArray("5,futuu,False\r\n"));
    QCOMPARE(bytesOf(c.answerFile(u"Yk252_3_0_6.dat"_s)), QByteArray("7,futuu,False\r\n"));
    // The count file records the number actually used.
    QVERIFY(bytesOf(c.answerFile(u"YKNo_252.dat"_s)).contains("3 0 6\r\n"));
    // A dangling link takes its name as well.
    QVERIFY(QFile::link(c.dir.filePath(u"nowhere"_s), c.answerFile(u"Yk252_3_1_1.dat"_s)));
    c.commit(1, {u"a"_s});
    QVERIFY(QFile::exists(c.answerFile(u"Yk252_3_1_2.dat"_s)));
}

void TestProblemPage::failedWriteKeepsPreviousFiles()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    c.commit(0, k540);
    const QByteArray answer = bytesOf(c.answerFile(u"Yk252_3_0_1.dat"_s));
    const QByteArray counts = bytesOf(c.answerFile(u"YKNo_252.dat"_s));
    // Back to attempt 1, then a commit on a disk that fills up at 8 bytes.
    c.page.AttemptCount[3][0] = 0;
    c.editor.SelectAnswerField(0);
    c.host.dialogsFake.script(DialogAnswer::Yes);
    c.editor.ClearAnswer();
    // Six cells make six lines, well past the 8-byte limit, so the write cannot complete.
    c.type({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s});
    {
        // The limit holds only inside this block.
        FileSizeLimit full(8);
        c.page.CommitAnswer();
    }
    // Attempt 1 keeps its earlier bytes and the count file is unchanged: a failed commit writes
    // over nothing.
    QCOMPARE(bytesOf(c.answerFile(u"Yk252_3_0_1.dat"_s)), answer);
    QCOMPARE(bytesOf(c.answerFile(u"YKNo_252.dat"_s)), counts);
    // Hidden files are listed too, so no partial or temporary file may be left beside the two.
    const QStringList left = QDir(c.state.UserDataRoot + u"/kaitou"_s).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(QSet<QString>(left.begin(), left.end()), (QSet<QString>{u"YKNo_252.dat"_s, u"Yk252_3_0_1.dat"_s}));
}

void TestProblemPage::historyWalksThroughTheAttempts()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    // History is started before the commits; RestartHistory then rewinds field 0 to the caption
    // for 0.
    c.page.StartHistory();
    c.commit(0, {u"7"_s});
    c.commit(0, k540);
    c.commit(0, {u"5"_s, u"4"_s});
    c.editor.SelectAnswerField(0);
    c.page.RestartHistory(0);
    QCOMPARE(c.view.progressCaption, u"経過 0"_s);

    const struct
    {
        QString caption;
        QString first;
        bool mark;
    } steps[] = {{u"経過 1"_s, u"7"_s, false}, {u"経過 2"_s, u"5"_s, true}, {u"経過 3"_s, u"5"_s, false}};
    // Each press shows the next attempt with its own mark: 7 wrong, 540 right, 54 wrong.
    for (const auto &step : steps) {
        c.page.ShowNextAttempt();
        QCOMPARE(c.view.progressCaption, step.caption);
        QCOMPARE(c.editor.writtenCells(0)[0].Text, step.first);
        QCOMPARE(c.view.marks[0], step.mark);
    }
    QCOMPARE(c.editor.writtenCells(0).size(), std::size_t(2));
    // Past the last attempt: the caption, the answer and the mark stay.
    c.page.ShowNextAttempt();
    QCOMPARE(c.view.progressCaption, u"経過 3"_s);
    QCOMPARE(c.editor.writtenCells(0).size(), std::size_t(2));
    QVERIFY(!c.view.marks[0]);
    QCOMPARE(c.page.HistoryPosition[3][0], 5);
    // The button lit and put out around every press; nothing written.
    QCOMPARE(c.view.progressHighlights.size(), 8);
    // Four presses, each lighting the button and putting it out, give eight entries, on first and
    // off last.
    QVERIFY(c.view.progressHighlights[0] && !c.view.progressHighlights[7]);
    // Showing old attempts writes nothing and leaves the count at 3.
    QCOMPARE(c.page.AttemptCount[3][0], 3);
    QVERIFY(!QFile::exists(c.answerFile(u"Yk252_3_0_4.dat"_s)));
    QCOMPARE(c.view.focused, 0);
}

void TestProblemPage::historyFirstPressAfterStart()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    writeBytes(c.state.LearnerRoot + u"/kaitou/Yk252_3_0_1.dat"_s, "5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n");
    writeBytes(c.state.LearnerRoot + u"/kaitou/Yk252_3_1_1.dat"_s, "b,futuu,False\r\n");
    writeBytes(c.state.LearnerRoot + u"/kaitou/Yk252_3_1_2.dat"_s, "x,futuu,False\r\n");
    // The count file gives field 0 one attempt and field 1 two, so restore reads field 0's attempt
    // 1 and field 1's attempt 2, which is x.
    writeBytes(c.state.LearnerRoot + u"/kaitou/YKNo_252.dat"_s, "3 0 1\r\n3 1 2\r\n");
    // Counts are read and history started before the page opens.
    c.page.ReadAttemptCounts();
    c.page.StartHistory();
    QVERIFY(c.open());
    // Field 1's latest attempt is wrong, so the page opens there.
    QCOMPARE(c.editor.currentField(), 1);
    // The first press shows field 1's attempt 1, b, which matches its second key.
    c.page.ShowNextAttempt();
    QCOMPARE(c.view.progressCaption, u"経過 1"_s);
    QCOMPARE(c.editor.writtenCells(1)[0].Text, u"b"_s);
    QVERIFY(c.view.marks[1]);
}

void TestProblemPage::historyFindsAttemptsInTheStore()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    c.page.StartHistory();
    // Attempt 1 in the store, attempt 2 missing everywhere, attempt 3 here.
    writeBytes(c.state.LearnerRoot + u"/kaitou/Yk252_3_2_1.dat"_s, "1,futuu,False\r\n8,futuu,False\r\n0,futuu,False\r\n");
    writeBytes(c.answerFile(u"Yk252_3_2_3.dat"_s), "9,futuu,False\r\n");
    // The count is set by hand so the history covers all three attempts.
    c.page.AttemptCount[3][2] = 3;
    c.editor.SelectAnswerField(2);
    // Attempt 1 is found in the store and is correct.
    c.page.ShowNextAttempt();
    QCOMPARE(c.editor.writtenCells(2).size(), std::size_t(3));
    QVERIFY(c.view.marks[2]);
    // Attempt 2 exists nowhere: the caption moves on, but the answer and mark of attempt 1 stay.
    c.page.ShowNextAttempt();
    QCOMPARE(c.view.progressCaption, u"経過 2"_s);
    QCOMPARE(c.editor.writtenCells(2).size(), std::size_t(3));
    QVERIFY(c.view.marks[2]);
    // Attempt 3 is read from the working folder; 9 is wrong.
    c.page.ShowNextAttempt();
    QCOMPARE(c.editor.writtenCells(2)[0].Text, u"9"_s);
    QVERIFY(!c.view.marks[2]);
}

void TestProblemPage::resetAnsweredNo()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    c.page.StartHistory();
    c.commit(0, k540);
    c.commit(1, {u"x"_s});
    // After field 1's commit the caret is on field 2, so this press acts on field 2's history.
    c.page.ShowNextAttempt();
    const QByteArray record = bytesOf(c.state.UserDataRoot + u"/QELTemp/DK252_3.dat"_s);
    c.host.dialogsFake.script(DialogAnswer::No);
    // Answering No must leave counts, history position, marks, cells, the record and the working
    // record file as they were.
    c.page.ResetPage();
    QCOMPARE(c.host.dialogsFake.lastText(),
             u"今までの解答を全て削除して、\r\n最初の状態にしてもよろしいですか？"_s);
    QCOMPARE(c.host.dialogsFake.shown().last().icon, DialogIcon::Warning);
    QCOMPARE(c.host.dialogsFake.shown().last().buttons, DialogButtons::YesNo);
    QCOMPARE(c.page.AttemptCount[3][0], 1);
    QCOMPARE(c.page.AttemptCount[3][1], 1);
    QCOMPARE(c.page.HistoryPosition[3][2], 2);
    QVERIFY(c.view.marks[0] && !c.view.marks[1]);
    QCOMPARE(c.editor.writtenCells(0).size(), std::size_t(3));
    QVERIFY(c.page.Records[3][0].Solved);
    QCOMPARE(bytesOf(c.state.UserDataRoot + u"/QELTemp/DK252_3.dat"_s), record);
}

void TestProblemPage::resetAnsweredYes()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    c.commit(0, k540);
    c.commit(0, k540);
    c.commit(1, {u"a"_s, u"b"_s});
    // A hole waits in field 2 when the page is reset.
    c.editor.SelectAnswerField(2);
    c.type({u"1"_s});
    c.editor.HolePending = true;
    // Yes to the reset's question; the hole pending in field 2 must not get in the way.
    c.host.dialogsFake.script(DialogAnswer::Yes);
    c.page.ResetPage();

    // Every field ends with no count, no cells, no mark and a record neither solved nor answered,
    // and its first cell's text is emptied.
    for (int f = 0; f < 3; ++f) {
        QCOMPARE(c.page.AttemptCount[3][f], 0);
        QVERIFY(c.editor.writtenCells(f).empty());
        QVERIFY(!c.view.marks[f]);
        QVERIFY(!c.page.Records[3][f].Solved && !c.page.Records[3][f].Answered);
        QCOMPARE(c.editor.Fields[3][f].Cells[0].Text, QString());
    }
    // Canvases are cleared in field order.
    QCOMPARE(c.view.clearedCanvases, (QList<int>{0, 1, 2}));
    QCOMPARE(c.editor.currentField(), 0);
    QCOMPARE(c.view.focused, 0);
    // No hole waits in any field, so the next commit goes through.
    QCOMPARE(c.editor.HoleInField, (std::array<bool, kFieldCount>{}));
    QVERIFY(!c.page.DataLoadFailed);
    // The working record says so at once; Spare keeps its value.
    QCOMPARE(bytesOf(c.state.UserDataRoot + u"/QELTemp/DK252_3.dat"_s),
             QByteArray("Q1,0,0,0,1,False,False,False\r\nQ2,0,0,0,2,False,False,False\r\nQ3,0,0,0,1,False,False,True\r\n"));
    // The old attempts are kept in one dated folder of the store, out of the
    // page's way; the next commit numbers from 1 again and replaces nothing.
    const QStringList aside =
        QDir(c.state.LearnerRoot + u"/kaitou"_s).entryList({u"syokika_*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(aside.size(), 1);
    const QString kept = c.state.LearnerRoot + u"/kaitou/"_s + aside[0] + u'/';
    QCOMPARE(QDir(kept).entryList(QDir::Files),
             (QStringList{u"Yk252_3_0_1.dat"_s, u"Yk252_3_0_2.dat"_s, u"Yk252_3_1_1.dat"_s}));
    QCOMPARE(bytesOf(kept + u"Yk252_3_0_2.dat"_s), QByteArray("5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n"));
    // The working copy is gone, so attempt numbering starts over.
    QVERIFY(!QFile::exists(c.answerFile(u"Yk252_3_0_2.dat"_s)));
    c.type({u"7"_s});
    c.page.CommitAnswer();
    // The caret is back on field 0, so this commit is field 0's attempt 1, and the kept attempt 1
    // is left as it was.
    QCOMPARE(bytesOf(c.answerFile(u"Yk252_3_0_1.dat"_s)), QByteArray("7,futuu,False\r\n"));
    QCOMPARE(c.page.AttemptCount[3][0], 1);
    QCOMPARE(bytesOf(kept + u"Yk252_3_0_1.dat"_s), QByteArray("5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n"));
    // A later start does not count the kept attempts.
    QVERIFY(!c.page.raiseCountsToAttemptFiles());
    // The hole left at reset never brought up the fill-first dialog.
    QVERIFY(c.host.dialogsFake.texts().filter(QString::fromUtf16(kHoleFillFirstText)).isEmpty());
}

void TestProblemPage::resetThatCannotBeStoredChangesNothing()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    c.commit(0, k540);
    const QByteArray record = bytesOf(c.state.UserDataRoot + u"/QELTemp/DK252_3.dat"_s);
    c.host.dialogsFake.script(DialogAnswer::Yes);
    {
        // With writes capped at 8 bytes the reset cannot be stored.
        FileSizeLimit full(8);
        c.page.ResetPage();
    }
    // A message starting with kResetNotSavedText is shown, and count, mark, record, cells and the
    // working record file stay as before.
    QVERIFY(c.host.dialogsFake.lastText().startsWith(QString::fromUtf16(kResetNotSavedText)));
    QCOMPARE(c.page.AttemptCount[3][0], 1);
    QVERIFY(c.view.marks[0]);
    QVERIFY(c.page.Records[3][0].Solved);
    QCOMPARE(c.editor.writtenCells(0).size(), std::size_t(3));
    QCOMPARE(bytesOf(c.state.UserDataRoot + u"/QELTemp/DK252_3.dat"_s), record);
}

void TestProblemPage::linksInTheStoreAreNotRead()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    // Planted in the learner's store: an answer and a count file that are
    // links to files outside it, which read as answer lines.
    const QString outside = c.dir.filePath(u"outside.txt"_s);
    writeBytes(outside, "root,x,0\r\ndaemon,x,1\r\n");
    writeBytes(c.dir.filePath(u"outside-counts"_s), "3 0 1\r\n3 1 1\r\n");
    QVERIFY(QFile::link(outside, c.state.LearnerRoot + u"/kaitou/Yk252_3_0_1.dat"_s));
    QVERIFY(QFile::link(c.dir.filePath(u"outside-counts"_s), c.state.LearnerRoot + u"/kaitou/YKNo_252.dat"_s));
    // A count file that is a link is read as damaged, so field 1 keeps 0 and the outside file's
    // counts are never used.
    QCOMPARE(c.page.ReadAttemptCounts(), CountFileReading::Damaged);
    QCOMPARE(c.page.AttemptCount[3][1], 0);
    // The link's name is taken all the same.
    QVERIFY(c.page.raiseCountsToAttemptFiles());
    // The link raises field 0's count to 1 but is never read: open restores nothing and
    // findAnswerFile returns no path for it.
    QCOMPARE(c.page.AttemptCount[3][0], 1);
    QVERIFY(c.open());
    QVERIFY(c.editor.writtenCells(0).empty());
    QVERIFY(c.page.findAnswerFile(u"Yk252_3_0_1.dat"_s).isEmpty());
    // The history shows nothing of it either.
    c.editor.SelectAnswerField(0);
    c.page.ShowNextAttempt();
    QVERIFY(c.editor.writtenCells(0).empty());
    // The page record in the working folder as a link: the course's own is read.
    writeBytes(c.dir.filePath(u"other-record"_s), "X,0,0,0,1,True,True,False\r\n");
    QDir().mkpath(c.state.UserDataRoot + u"/QELTemp"_s);
    QVERIFY(QFile::link(c.dir.filePath(u"other-record"_s), c.state.UserDataRoot + u"/QELTemp/DK252_3.dat"_s));
    // findPageRecord passes over the linked working copy and returns the course's own record in
    // the program folder's data.
    QCOMPARE(c.page.findPageRecord(u"DK252_3.dat"_s), c.data(u"DK252_3.dat"_s));
}

void TestProblemPage::resetWithoutAStoreChangesNothing()
{
    Course c;
    c.writeStandardData(c.state.ProgramFolder + u"/data"_s);
    QVERIFY(c.open());
    c.commit(0, k540);
    const QByteArray record = bytesOf(c.state.UserDataRoot + u"/QELTemp/DK252_3.dat"_s);
    // The store cannot take the attempts: a file stands where its answers go.
    QVERIFY(QDir(c.state.LearnerRoot + u"/kaitou"_s).removeRecursively());
    writeBytes(c.state.LearnerRoot + u"/kaitou"_s, "not a folder");
    c.host.dialogsFake.script(DialogAnswer::Yes);
    // Yes to reset, but the store cannot take the attempts, so a message starting with
    // kResetStoreText is shown.
    c.page.ResetPage();

    QVERIFY(c.host.dialogsFake.lastText().startsWith(QString::fromUtf16(kResetStoreText)));
    // Nothing changes: count, mark, record, cells, the working record file, and field 0's working
    // attempt file with its bytes.
    QCOMPARE(c.page.AttemptCount[3][0], 1);
    QVERIFY(c.view.marks[0]);
    QVERIFY(c.page.Records[3][0].Solved);
    QCOMPARE(c.editor.writtenCells(0).size(), std::size_t(3));
    QCOMPARE(bytesOf(c.state.UserDataRoot + u"/QELTemp/DK252_3.dat"_s), record);
    QCOMPARE(bytesOf(c.answerFile(u"Yk252_3_0_1.dat"_s)), QByteArray("5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n"));
}

// Runs the tests with a core application and no GUI; the moc output is included because
// TestProblemPage is declared in this file.
QTEST_GUILESS_MAIN(TestProblemPage)
#include "tst_problempage.moc"
