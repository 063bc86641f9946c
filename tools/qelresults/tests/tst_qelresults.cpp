/*
 * Tests the teacher's results window and the command-line tool that share its grading. Each case
 * builds a gathered class fixture with learner stores under pc1 and pc2. The cases check the
 * window's table, its drawn wrong answers, the report of a broken file, CSV export from the
 * window, the tool's exit statuses and output, and what the window shows when the course keys
 * cannot be read. Widgets are found by object name, so renaming one breaks these tests.
 */
#include "base/scripteddialogs.h"
#include "problems/testing/gatheredclass.h"
#include "tools/qelresults/overview.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// Collects one row's cell texts and gives an empty string where a cell has no item, so blank cells
// match the {} entries in the expected lists.
QStringList rowTexts(QTableWidget *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return texts;
}

// Gives empty bytes when the file cannot be opened, so a CSV that was never written fails the
// comparison instead of aborting the test.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestQelresults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowShowsTheClass();
    void csvFromTheWindow();
    void commandLineCsv();
    void courseThatCannotGrade();
};

void TestQelresults::windowShowsTheClass()
{
    GatheredClass cls;
    ScriptedDialogs dialogs;
    // Only the dialogs service is given; the folder, CSV and print callbacks stay empty.
    ResultsOverview window(cls.program(), readCourseKeys(cls.course), {}, {&dialogs, {}, {}, {}});
    // Shown first, as the program does, then filled.
    window.show();
    window.load({cls.root()});
    QTableWidget *table = window.table();
    // Rows 4 and 5 are the totals rows; row 3 is not checked here.
    QCOMPARE(table->rowCount(), 6);
    QCOMPARE(rowTexts(table, 0), (QStringList{u"7"_s, u"gathered/pc1/QelSoft2/d7"_s, {}, {}, {}}));
    QCOMPARE(rowTexts(table, 1), (QStringList{u"12"_s, u"gathered/pc1/QelSoft2/d12"_s, u"○"_s, u"○"_s, u"2"_s}));
    QCOMPARE(rowTexts(table, 2), (QStringList{u"12"_s, u"gathered/pc2/QelSoft2/d12"_s, u"1"_s, {}, {}}));
    // Question 1 has one ○, in row 1; row 2 shows the attempt count 1 for it, so the right count
    // is 1.
    QCOMPARE(rowTexts(table, 4), (QStringList{u"正解の人数"_s, {}, u"1"_s, u"1"_s, u"0"_s}));
    QCOMPARE(rowTexts(table, 5), (QStringList{u"回数の中央値"_s, {}, u"1"_s, u"1"_s, u"2"_s}));
    // The most frequent wrong answer of question 1, drawn, with its count.
    QCOMPARE(window.findChild<QLabel *>(u"Label3_0_0"_s)->text(), u"2人"_s);
    const QLabel *drawing = window.findChild<QLabel *>(u"Picture3_0_0"_s);
    QVERIFY(drawing);
    QCOMPARE(drawing->accessibleName(), u"36"_s);
    // The drawing is scaled to a fifteenth of 1035×555, giving 69×37.
    QCOMPARE(drawing->pixmap().deviceIndependentSize().toSize(), QSize(1035, 555) / 15);
    QVERIFY(!window.findChild<QLabel *>(u"Picture3_0_1"_s));
    // The broken file is told, and the rest is shown.
    QVERIFY(window.findChild<QPlainTextEdit *>(u"Text1"_s)->toPlainText().contains(u"Yk252_3_0_1.dat"_s));
    // The drawings lie beside the whole table, on screen and on paper.
    const QWidget *wrong = window.findChild<QWidget *>(u"Picture2"_s);
    QVERIFY(wrong->isVisible());
    // The wrong-answer column must be at least three drawings tall.
    QVERIFY(wrong->geometry().height() >= 3 * drawing->height());
    QVERIFY2(wrong->geometry().left() >= table->geometry().right(),
             qPrintable(u"%1 %2"_s.arg(wrong->geometry().left()).arg(table->geometry().right())));
    // The paper image must be wide enough to hold the table and the drawings side by side.
    QVERIFY(window.paperImage().width() >= table->width() + wrong->width());
}

void TestQelresults::csvFromTheWindow()
{
    GatheredClass cls;
    ScriptedDialogs dialogs;
    const QString out = cls.dir.filePath(u"out.csv"_s);
    ResultsOverview window(cls.program(), readCourseKeys(cls.course), {},
                           {&dialogs, {}, [out] { return out; }, {}});
    window.load({cls.root()});
    // The CSV callback returns `out`, so the click writes there without asking.
    window.findChild<QPushButton *>(u"Command2"_s)->click();
    QCOMPARE(bytesOf(out), resultsCsv(window.results()));
    QVERIFY(dialogs.shown().last().text.startsWith(QString::fromUtf16(kOverviewCsvWritten)));
    // A folder that is not there: told, nothing claimed.
    QVERIFY(!window.exportCsv(cls.dir.filePath(u"nowhere/out.csv"_s)));
    QVERIFY(dialogs.shown().last().text.startsWith(QString::fromUtf16(kOverviewCsvFailed)));
}

void TestQelresults::commandLineCsv()
{
    GatheredClass cls;
    const QString out = cls.dir.filePath(u"class.csv"_s);
    QProcess run;
    run.start(QStringLiteral(QELRESULTS_PATH),
              {u"--course"_s, cls.program(), u"--csv"_s, out, cls.root() + u"/pc1"_s, cls.root() + u"/pc2"_s});
    QVERIFY(run.waitForFinished(60000));
    // The broken answer file of 30: status 1 and one line naming it.
    QCOMPARE(run.exitCode(), 1);
    const QStringList lines = QString::fromUtf8(run.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].endsWith(u"d30/kaitou/Yk252_3_0_1.dat: 解答のファイルとして読めません。"_s));
    const QByteArray csv = bytesOf(out);
    // The CSV starts with the UTF-8 byte order mark, then the header.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF番号,"));
    // Each question takes three columns after the number and store path. In this output the path
    // is relative to the root passed on the command line.
    QVERIFY(csv.contains("\r\n12,pc1/QelSoft2/d12,○,2,2,○,1,1,×,2,1\r\n12,pc2/QelSoft2/d12,×,1,,,0,,,0,\r\n"));

    // Only readable stores: status 0.
    QFile::remove(cls.root() + u"/pc1/QelSoft2/d30/kaitou/Yk252_3_0_1.dat"_s);
    run.start(QStringLiteral(QELRESULTS_PATH), {u"--course"_s, cls.program(), u"--csv"_s, out, cls.root()});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    QVERIFY(run.readAllStandardError().isEmpty());
    // Misuse.
    run.start(QStringLiteral(QELRESULTS_PATH), {u"--csv"_s, out});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 2);
}

void TestQelresults::courseThatCannotGrade()
{
    QTemporaryDir dir;
    StorageState course;
    course.ProgramFolder = dir.path();
    QString missing;
    // With no course files in an empty folder, no keys are read and `missing` names the absent
    // file.
    const auto keys = readCourseKeys(course, &missing);
    QVERIFY(!keys);
    ScriptedDialogs dialogs;
    ResultsOverview window(dir.path(), keys, missing, {&dialogs, {}, {}, {}});
    QVERIFY(window.findChild<QLabel *>(u"Label1"_s)->text().contains(u"DK252_3.dat"_s));
    // Without keys, the button named Command1 is disabled.
    QVERIFY(!window.findChild<QPushButton *>(u"Command1"_s)->isEnabled());
}

QTEST_MAIN(TestQelresults)
#include "tst_qelresults.moc"
