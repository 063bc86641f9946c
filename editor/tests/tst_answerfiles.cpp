/*
 * Checks the answer-file writer and reader, the page-record writer and reader, and GradeAnswer.
 * Answer files are compared byte for byte, read back from hand-written bytes, and capped at fifty
 * lines. Writes that would not read back equal must fail with kUnwritableCellText and leave the
 * earlier file as it was. Grading tests build each key from a cell list through keyOf, so every
 * key cell carries the place word exactly as an answer file line writes it.
 */
#include "editor/answerfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// Cell makers: normal and raised sit in the futuu place without and with the exponent flag, while
// over and under are non-exponent cells in bunsi and bunbo.
StoredCell normal(const QString &t) { return {t, CellPlace::Futuu, false}; }
StoredCell raised(const QString &t) { return {t, CellPlace::Futuu, true}; }
StoredCell over(const QString &t) { return {t, CellPlace::Bunsi, false}; }
StoredCell under(const QString &t) { return {t, CellPlace::Bunbo, false}; }

// Each key cell takes its place from the second field of the cell's answer file line, for example
// "futuu" in "2,futuu,False", so keys match what the writer emits.
AnswerKey keyOf(const QList<StoredCell> &cells)
{
    AnswerKey key;
    for (const StoredCell &c : cells)
        key << KeyCell{c.Text, answerFileLine(c)[1], c.IsExponent};
    return key;
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestAnswerFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answerFileBytes();
    void answerFileReadsBack();
    void answerFileOfMoreThanFiftyCells_data();
    void answerFileOfMoreThanFiftyCells();
    void writerRefusesWhatWouldNotReadBack_data();
    void writerRefusesWhatWouldNotReadBack();
    void pageRecordRoundTrip();
    void grading_data();
    void grading();
    void keyWithForeignPlaceNeverMatches();
};

void TestAnswerFiles::answerFileBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Yk252_3_1_1.dat"_s);
    const QList<StoredCell> cells{normal(u"2"_s), normal(u"×"_s), under(u"x"_s), {u"2"_s, CellPlace::Bunbo, true},
                                  normal(u","_s)};
    QVERIFY(writeAnswerFile(path, cells));
    // Each cell is one CRLF-ended line of text, place word and a capitalised flag; the comma text
    // is quoted so it stays one field.
    QCOMPARE(fileBytes(path), QByteArray("2,futuu,False\r\n"
                                         "\x81\x7e,futuu,False\r\n"
                                         "x,bunbo,False\r\n"
                                         "2,bunbo,True\r\n"
                                         "\",\",futuu,False\r\n"));
    // Writing no cells over the earlier file leaves it empty rather than keeping the old lines.
    QVERIFY(writeAnswerFile(path, {}));
    QCOMPARE(fileBytes(path), QByteArray());
}

void TestAnswerFiles::answerFileReadsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.dat"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Blanks around fields, LF ends and a missing last line end are all read.
    f.write(" 2 , futuu , False\n\x81\x80,bunsi,True\r\n\"x\",bunbo,True");
    f.close();
    const auto cells = readAnswerFile(path);
    QVERIFY(cells);
    QCOMPARE(*cells, (QList<StoredCell>{normal(u"2"_s), {u"÷"_s, CellPlace::Bunsi, true}, {u"x"_s, CellPlace::Bunbo, true}}));
    // A file that does not exist gives no value, not an empty list.
    QVERIFY(!readAnswerFile(dir.filePath(u"none.dat"_s)));
}

void TestAnswerFiles::answerFileOfMoreThanFiftyCells_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("read");
    // Fifty lines are the most a file may hold; with one more, the whole file is refused rather
    // than cut to fifty.
    QTest::newRow("fifty") << 50 << true;
    QTest::newRow("fifty-one") << 51 << false;
    QTest::newRow("a thousand") << 1000 << false;
}

void TestAnswerFiles::answerFileOfMoreThanFiftyCells()
{
    QFETCH(int, lines);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Yk252_3_0_1.dat"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < lines; ++i)
        f.write(QByteArray::number(i % 10) + ",futuu,False\r\n");
    f.close();
    const auto cells = readAnswerFile(path);
    QCOMPARE(cells.has_value(), read);
    if (read)
        QCOMPARE(cells->size(), lines);
}

void TestAnswerFiles::writerRefusesWhatWouldNotReadBack_data()
{
    QTest::addColumn<QList<StoredCell>>("cells");
    QTest::addColumn<bool>("written");
    QList<StoredCell> keys;
    // Each character of the string becomes its own one-symbol cell, all in one answer.
    for (QChar symbol : u"{}≦≧:：∠±π≡∥()<>=+-×÷゜.aAz09√|"_s)
        keys << normal(QString(symbol));
    QTest::newRow("every key symbol") << keys << true;
    // These texts, including blanks around a symbol, must read back equal even though the reader
    // trims blanks around fields.
    QTest::newRow("hole, comma, quote, blanks")
        << QList<StoredCell>{under(u" "_s), normal(u","_s), normal(u"\""_s), over(u" a "_s), normal(QString())} << true;
    QTest::newRow("line feed") << QList<StoredCell>{normal(u"1"_s), normal(u"\n"_s), normal(u"2"_s)} << false;
    QTest::newRow("line feed inside a symbol") << QList<StoredCell>{over(u"1\n2"_s)} << false;
    QTest::newRow("outside the code page") << QList<StoredCell>{normal(u"1"_s), raised(u"😀"_s)} << false;
    // Two code points share one CP932 code; only one of them comes back.
    QTest::newRow("minus sign read back as full-width hyphen") << QList<StoredCell>{normal(u"\u2212"_s)} << false;
}

void TestAnswerFiles::writerRefusesWhatWouldNotReadBack()
{
    QFETCH(QList<StoredCell>, cells);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Yk252_3_0_1.dat"_s);
    // An earlier attempt under the same name stays as it was when refused.
    QVERIFY(writeAnswerFile(path, QList<StoredCell>{normal(u"7"_s)}));
    QString error;
    QCOMPARE(writeAnswerFile(path, cells, &error), written);
    if (written) {
        QCOMPARE(readAnswerFile(path), std::optional(cells));
    } else {
        // A refusal reports the fixed unwritable-text message through the error pointer.
        QCOMPARE(error, QString::fromUtf16(kUnwritableCellText));
        QCOMPARE(fileBytes(path), QByteArray("7,futuu,False\r\n"));
    }
}

void TestAnswerFiles::pageRecordRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"DK252_3.dat"_s);
    const QList<QuestionRecord> records{{u"Q1"_s, 3, 1, 0, 1, true, true, false},
                                        {u"Q, 2"_s, -4, 0, 9, 2, false, true, true}};
    // Records are written one per CRLF line with eight fields; a tag holding a comma is quoted,
    // and numbers may be negative.
    QVERIFY(writePageRecord(path, records));
    QCOMPARE(fileBytes(path), QByteArray("Q1,3,1,0,1,True,True,False\r\n\"Q, 2\",-4,0,9,2,False,True,True\r\n"));
    const auto back = readPageRecord(path);
    QVERIFY(back);
    QCOMPARE(back->size(), 2);
    QCOMPARE(back->at(1).Tag, u"Q, 2"_s);
    QCOMPARE(back->at(1).Number1, -4);
    QCOMPARE(back->at(1).KeyCount, 2);
    // The three flag fields map in order to Solved, Answered and Spare, so "False,True,True" gives
    // an unsolved, answered, spare record.
    QVERIFY(back->at(1).Spare && back->at(1).Answered && !back->at(1).Solved);
    // Only the exact word sets a flag.
    const QuestionRecord loose = pageRecordFromLine(splitDataLine(u"t, 1, 2, 3, 1, true, TRUE , True "_s));
    QVERIFY(!loose.Solved && !loose.Answered && loose.Spare);
}

void TestAnswerFiles::grading_data()
{
    QTest::addColumn<QList<StoredCell>>("answer");
    QTest::addColumn<QList<QList<StoredCell>>>("keys");
    QTest::addColumn<bool>("correct");
    const QList<StoredCell> five40{normal(u"5"_s), normal(u"4"_s), normal(u"0"_s)};
    // An answer is right when some key has as many cells and each cell matches in text, place and
    // exponent flag, in order.
    QTest::newRow("exact") << five40 << QList<QList<StoredCell>>{five40} << true;
    QTest::newRow("second key") << QList<StoredCell>{normal(u"b"_s), normal(u"a"_s)}
                                << QList<QList<StoredCell>>{{normal(u"a"_s), normal(u"b"_s)}, {normal(u"b"_s), normal(u"a"_s)}}
                                << true;
    QTest::newRow("raised where the key is not") << QList<StoredCell>{normal(u"x"_s), raised(u"2"_s)}
                                                 << QList<QList<StoredCell>>{{normal(u"x"_s), normal(u"2"_s)}} << false;
    QTest::newRow("numerator for normal") << QList<StoredCell>{under(u"2"_s), over(u"1"_s)}
                                          << QList<QList<StoredCell>>{{under(u"2"_s), normal(u"1"_s)}} << false;
    QTest::newRow("shorter answer") << five40.mid(0, 2) << QList<QList<StoredCell>>{five40} << false;
    QTest::newRow("longer answer") << five40 + QList<StoredCell>{normal(u"0"_s)} << QList<QList<StoredCell>>{five40} << false;
    QTest::newRow("case differs") << QList<StoredCell>{normal(u"A"_s)} << QList<QList<StoredCell>>{{normal(u"a"_s)}} << false;
    QTest::newRow("order differs") << QList<StoredCell>{normal(u"0"_s), normal(u"4"_s), normal(u"5"_s)}
                                   << QList<QList<StoredCell>>{five40} << false;
    // An empty answer matches an empty key; with no keys at all, nothing is right.
    QTest::newRow("empty answer, empty key") << QList<StoredCell>{} << QList<QList<StoredCell>>{{}} << true;
    QTest::newRow("empty answer") << QList<StoredCell>{} << QList<QList<StoredCell>>{five40} << false;
    QTest::newRow("no keys") << five40 << QList<QList<StoredCell>>{} << false;
}

void TestAnswerFiles::grading()
{
    QFETCH(QList<StoredCell>, answer);
    QFETCH(QList<QList<StoredCell>>, keys);
    QFETCH(bool, correct);
    QList<AnswerKey> alternatives;
    for (const auto &k : keys)
        alternatives << keyOf(k);
    QCOMPARE(GradeAnswer(answer, alternatives), correct);
}

void TestAnswerFiles::keyWithForeignPlaceNeverMatches()
{
    // The key's place is "Futuu" while written answers use "futuu", so even an answer with the
    // same text fails.
    const AnswerKey key{KeyCell{u"1"_s, u"Futuu"_s, false}};
    QVERIFY(!GradeAnswer(QList<StoredCell>{normal(u"1"_s)}, QList<AnswerKey>{key}));
}

QTEST_GUILESS_MAIN(TestAnswerFiles)
#include "tst_answerfiles.moc"
