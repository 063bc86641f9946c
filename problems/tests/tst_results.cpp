/*
 * Qt Test cases that build a small course or a gathered class on disk, read the answer keys with
 * readCourseKeys, and then grade learners through readClass or gradeAttempts. The keys always come
 * first, because every grading call takes them as an argument. The cases then check the
 * per-learner marks, the per-field totals from summarise, the bytes from resultsCsv, the problems
 * reported for damaged or foreign input, and how answerText writes stored cells as text.
 */
#include "problems/results.h"
#include "problems/testing/gatheredclass.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// Joins each field's resultMark in field order, so a whole learner compares as one string; an
// untried field gives an empty mark, which is why learner 7's row ends in "||".
QStringList marks(const LearnerResults &learner)
{
    QStringList list;
    for (const FieldResult &field : learner.fields)
        list << resultMark(field);
    return list;
}

} // namespace

class TestResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void courseKeysAsThePageReadsThem();
    void gatheredStoresTable();
    void totalsAndWrongAnswers();
    void csvBytes();
    void foreignAndDamagedThingsAreToldNotFatal();
    void workingFolderWinsForTheRunningLearner();
    void answerTextTable_data();
    void answerTextTable();
};

// The small course has three fields, and field 1 has two accepted answers, the second being "b".
// When a key file the record names is deleted, readCourseKeys returns nothing and writes that
// file's name through the optional second argument.
void TestResults::courseKeysAsThePageReadsThem()
{
    QTemporaryDir dir;
    writeSmallCourse(dir.filePath(u"prog"_s));
    StorageState course;
    course.ProgramFolder = dir.filePath(u"prog"_s);
    const auto keys = readCourseKeys(course);
    QVERIFY(keys);
    QCOMPARE(keys->fields.size(), 3);
    QCOMPARE(keys->fields[1].size(), 2);
    QCOMPARE(keys->fields[1][1].first().Text, u"b"_s);
    // A key file the record names that is gone: the course cannot grade.
    QVERIFY(QFile::remove(dir.filePath(u"prog/data/DA252_3_2_2.dat"_s)));
    QString missing;
    QVERIFY(!readCourseKeys(course, &missing));
    QCOMPARE(missing, u"DA252_3_2_2.dat"_s);
}

void TestResults::gatheredStoresTable()
{
    GatheredClass cls;
    const auto keys = readCourseKeys(cls.course);
    QVERIFY(keys);
    // Learner 12 appears twice, once per pc folder, so rows are kept per folder and not merged per
    // learner number.
    const ClassResults results = readClass({cls.root()}, *keys);
    QCOMPARE(results.learners.size(), 4);
    QStringList rows;
    for (const LearnerResults &learner : results.learners)
        rows << learner.learner + u' ' + learner.folder + u' ' + marks(learner).join(u'|');
    QCOMPARE(rows, (QStringList{u"7 gathered/pc1/QelSoft2/d7 ||"_s, u"12 gathered/pc1/QelSoft2/d12 ○|○|2"_s,
                                u"12 gathered/pc2/QelSoft2/d12 1||"_s, u"30 gathered/pc1/QelSoft2/d30 1|1|"_s}));

    // Field 0 of learner 12 on pc1 was wrong and then right, so firstRight is 2, a 1-based attempt
    // number, and the right attempt carries a valid time it was written.
    const LearnerResults &twelve = results.learners[1];
    QCOMPARE(twelve.fields[0].firstRight, 2);
    QCOMPARE(twelve.fields[0].attempts.size(), 2);
    QVERIFY(!twelve.fields[0].attempts[0].right);
    QVERIFY(twelve.fields[0].attempts[1].right);
    QVERIFY(twelve.fields[0].attempts[1].written.isValid());
    // The second accepted answer grades right too.
    QCOMPARE(twelve.fields[1].firstRight, 1);
    // Right first, then wrong: no circle now, but the first right attempt stays.
    QCOMPARE(twelve.fields[2].firstRight, 1);
    QVERIFY(!twelve.fields[2].rightNow);
    QCOMPARE(answerText(twelve.fields[2].attempts[1].cells), u"18"_s);
}

void TestResults::totalsAndWrongAnswers()
{
    GatheredClass cls;
    const ClassResults results = readClass({cls.root()}, *readCourseKeys(cls.course));
    // Field 0 was tried by 12 (pc1), 12 (pc2) and 30 with counts 2, 1 and 1, so tried is 3 and the
    // median is 1. Only pc1 is right now, so right is 1. Field 2 has only pc1's two attempts,
    // giving a median of 2, yet right is 0 because the last of them is wrong.
    const QList<FieldSummary> totals = summarise(results);
    QCOMPARE(totals.size(), 3);
    QCOMPARE(totals[0].right, 1);
    QCOMPARE(totals[0].tried, 3);
    QCOMPARE(totals[0].medianAttempts, std::optional<double>(1.0));
    QCOMPARE(totals[2].medianAttempts, std::optional<double>(2.0));
    // 36 by both learners 12 (the broken file of 30 is not counted).
    QCOMPARE(totals[0].wrong.size(), 1);
    QCOMPARE(answerText(totals[0].wrong[0].cells), u"36"_s);
    QCOMPARE(totals[0].wrong[0].count, 2);
    QCOMPARE(totals[2].right, 0);
    QCOMPARE(totals[2].wrong.size(), 1);
    QCOMPARE(answerText(totals[2].wrong[0].cells), u"18"_s);
    QCOMPARE(totals[1].wrong.size(), 1);
    QCOMPARE(answerText(totals[1].wrong[0].cells), u"c"_s);

    // A learner who writes the same wrong answer again still counts once.
    ClassResults again = results;
    // Repeating pc2's wrong attempt leaves the count at 2, so wrong answers are counted once per
    // learner folder, not once per attempt.
    again.learners[2].fields[0].attempts.append(again.learners[2].fields[0].attempts.first());
    QCOMPARE(summarise(again)[0].wrong[0].count, 2);
    // Nobody tried: no median.
    ClassResults nobody;
    // With a field count set but no learners, there is still one total, and it has no median.
    nobody.fieldCount = 1;
    QVERIFY(!summarise(nobody)[0].medianAttempts);
}

void TestResults::csvBytes()
{
    GatheredClass cls;
    const ClassResults results = readClass({cls.root()}, *readCourseKeys(cls.course));
    // The expected bytes open with the UTF-8 byte-order mark and end every line with CRLF. Each
    // field takes three columns: the mark, the attempt count and the first right attempt. After
    // one row per learner folder come a row of right counts and a row of medians, and a whole
    // median such as 1.0 is written as "1".
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "番号,フォルダー,問1,問1 回数,問1 最初の正解,問2,問2 回数,問2 最初の正解,問3,問3 回数,問3 最初の正解\r\n"
        "7,gathered/pc1/QelSoft2/d7,,0,,,0,,,0,\r\n"
        "12,gathered/pc1/QelSoft2/d12,○,2,2,○,1,1,×,2,1\r\n"
        "12,gathered/pc2/QelSoft2/d12,×,1,,,0,,,0,\r\n"
        "30,gathered/pc1/QelSoft2/d30,×,1,,×,1,,,0,\r\n"
        "正解の人数,,1,,,1,,,0,,\r\n"
        "回数の中央値,,,1,,,1,,,2,\r\n";
    QCOMPARE(resultsCsv(results), expected);
}

// Four kinds of trouble are planted here: a torn count file in d12, a symlink pc3 pointing at d12,
// a plain file passed as a root, and the fixture's unreadable answer file in d30. Each one must
// become a line in problems while the class is still read.
void TestResults::foreignAndDamagedThingsAreToldNotFatal()
{
    GatheredClass cls;
    const QString d12 = cls.root() + u"/pc1/QelSoft2/d12"_s;
    // A torn count file: the answer files still count.
    writeBytes(d12 + u"/kaitou/YKNo_252.dat"_s, "3 0 2\r\n3 1");
    QVERIFY(QFile::link(d12, cls.root() + u"/pc3"_s));
    writeBytes(cls.dir.filePath(u"notafolder"_s), "x");

    const ClassResults results = readClass({cls.root(), cls.dir.filePath(u"notafolder"_s)}, *readCourseKeys(cls.course));
    QCOMPARE(results.learners.size(), 4);
    // Learner 12's marks are unchanged even though its count file is torn, because the answer
    // files alone still grade it.
    QCOMPARE(marks(results.learners[1]), (QStringList{u"○"_s, u"○"_s, u"2"_s}));
    const QString problems = results.problems.join(u'\n');
    QVERIFY2(problems.contains(u"d12/kaitou/YKNo_252.dat: 解答の回数の記録が壊れています"_s), qPrintable(problems));
    QVERIFY2(problems.contains(u"pc3: リンクなので読みません"_s), qPrintable(problems));
    QVERIFY2(problems.contains(u"d30/kaitou/Yk252_3_0_1.dat: 解答のファイルとして読めません"_s), qPrintable(problems));
    QVERIFY2(problems.contains(u"notafolder: フォルダーではありません"_s), qPrintable(problems));
    QCOMPARE(results.problems.size(), 4);
    // Reading wrote nothing.
    QCOMPARE(QDir(d12 + u"/kaitou"_s).entryList(QDir::Files).size(), 6);
}

// The first run commits "36" and quits, which leaves that attempt in the store. The second run
// commits "540" and does not quit, so that attempt stays only in the working folder.
void TestResults::workingFolderWinsForTheRunningLearner()
{
    QTemporaryDir dir;
    writeSmallCourse(dir.filePath(u"prog"_s));
    StorageState course;
    course.ProgramFolder = dir.filePath(u"prog"_s);
    {
        LearnerJourney first(course.ProgramFolder, dir.filePath(u"user"_s), u"5"_s);
        first.commit(0, symbols(u"36"_s));
        QVERIFY(first.quit());
    }
    // The next run: one attempt in the store, the second still in the working folder.
    LearnerJourney run(course.ProgramFolder, dir.filePath(u"user"_s), u"5"_s);
    run.commit(0, symbols(u"540"_s));
    // Per-field attempt counts kept by the page; the span below hands gradeAttempts just the first
    // three, one for each field in the course.
    const auto &counts = run.page.AttemptCount[kProblemPageNumber];
    const QList<FieldResult> fields =
        gradeAttempts({run.page.userFolder(u"kaitou"_s), run.page.storeAnswerFolder()},
                      std::span(counts.data(), 3), *readCourseKeys(course));
    // Both folders are read, giving 2 attempts, and the stored "36" comes first. The working
    // folder's "540" is the right one, so firstRight is 2 and rightNow holds.
    QCOMPARE(fields[0].count, 2);
    QCOMPARE(fields[0].attempts.size(), 2);
    QCOMPARE(answerText(fields[0].attempts[0].cells), u"36"_s);
    QVERIFY(fields[0].rightNow);
    QCOMPARE(fields[0].firstRight, 2);
    QCOMPARE(fields[1].count, 0);
}

void TestResults::answerTextTable_data()
{
    QTest::addColumn<QList<StoredCell>>("cells");
    QTest::addColumn<QString>("text");
    // The cell defaults to a Futuu place with no exponent flag.
    const auto cell = [](const char16_t *t, CellPlace p = CellPlace::Futuu, bool e = false) {
        return StoredCell{QString::fromUtf16(t), p, e};
    };
    QTest::newRow("plain") << QList<StoredCell>{cell(u"x"), cell(u"+"), cell(u"1")} << u"x+1"_s;
    QTest::newRow("exponent") << QList<StoredCell>{cell(u"a"), cell(u"2", CellPlace::Futuu, true)} << u"a^2"_s;
    QTest::newRow("long exponent") << QList<StoredCell>{cell(u"a"), cell(u"1", CellPlace::Futuu, true),
                                                        cell(u"0", CellPlace::Futuu, true)}
                                   << u"a^(10)"_s;
    // A Bunsi cell goes before the slash and a Bunbo cell after it. A single-cell denominator gets
    // no parentheses, so the following "x" reads as 1/2x.
    QTest::newRow("fraction") << QList<StoredCell>{cell(u"1", CellPlace::Bunsi), cell(u"2", CellPlace::Bunbo),
                                                   cell(u"x")}
                              << u"1/2x"_s;
    // The cells are stored with the Bunbo cells first, but the text still puts the Bunsi first,
    // and it wraps the two-cell denominator as (3x). The long-exponent row wraps its two exponent
    // cells the same way.
    QTest::newRow("wide fraction") << QList<StoredCell>{cell(u"3", CellPlace::Bunbo), cell(u"x", CellPlace::Bunbo),
                                                        cell(u"2", CellPlace::Bunsi)}
                                   << u"2/(3x)"_s;
    // A "|" cell is written as a comma.
    QTest::newRow("comma key") << QList<StoredCell>{cell(u"a"), cell(u"|"), cell(u"b")} << u"a,b"_s;
}

void TestResults::answerTextTable()
{
    QFETCH(QList<StoredCell>, cells);
    QFETCH(QString, text);
    QCOMPARE(answerText(cells), text);
}

// Runs the cases with a QCoreApplication, so no widgets or display are needed.
QTEST_GUILESS_MAIN(TestResults)
#include "tst_results.moc"
