/*
 * Tests the course checker, the document reader and the key writer on small courses built in
 * temporary folders. writeCleanCourse lays down a course with no problems. Most tests break it in
 * one place and look for one expected problem among checkCourse's results, matched by file, line
 * and a piece of its message. keyWriting drives KeyWriting directly with cells given as data
 * lines. exitCode and faultInTheBundledCourse run the built qelcheck from ../bin beside the test.
 * The latter runs it on a copy of the staged bundled course and reads its printed report.
 */
#include "base/dataline.h"
#include "tools/qelcheck/coursecheck.h"
#include "tools/qelcheck/keywriting.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace tesmal;

namespace {

const QStringList kAskedNames = {
    u"F252_3_1.rtf"_s, u"F252_3_2.rtf"_s, u"F252_3_3.rtf"_s, u"例.rtf"_s, u"説明補１.rtf"_s, u"設定.rtf"_s,
    u"ページ表示.rtf"_s, u"成績表.rtf"_s, u"使用法.rtf"_s, u"終了.rtf"_s, u"マウスポインター.rtf"_s,
    u"表示.rtf"_s, u"文字入力.rtf"_s, u"文字消し.rtf"_s, u"記号入力.rtf"_s, u"分数指数入力.rtf"_s,
    u"記入位置移動.rtf"_s, u"書き込み.rtf"_s, u"正解表示.rtf"_s, u"カーソル.rtf"_s,
};

// Wraps an RTF body in a header with code page 932, a font of charset 128 and a colour table whose
// entry 1 is 128,0,0. {\cf1 ...} therefore marks a run in that colour, which the clean course uses
// for link words.
QByteArray rtf(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 x;}}"
           "{\\colortbl ;\\red128\\green0\\blue0;}\\f0 "
        + body + "}";
}

// A small PNG picture, whole or cut off after `keep` bytes.
QByteArray png(qsizetype keep = -1)
{
    // A 24 by 16 picture with a diagonal of varying reds over the fill, so the PNG data is not
    // uniform.
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    for (int x = 0; x < 24; ++x)
        image.setPixel(x, x % 16, qRgb(x * 10, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // keep cuts the bytes: png(60) keeps the first 60 bytes, and png(png().size() - 12) drops only
    // the last 12.
    return keep < 0 ? bytes : bytes.left(keep);
}

// A document with one embedded PNG picture of these bytes.
QByteArray rtfWithPicture(const QByteArray &picture)
{
    // The picture bytes go in as hex after \pngblip; the picture sits in paragraph 2, after "A
    // figure:".
    return rtf("A figure:\\par {\\pict\\pngblip\\picw24\\pich16 " + picture.toHex() + "}\\par");
}

QByteArray lines(const QStringList &text)
{
    // Encodes the lines in the form the course's data files are read from.
    return encodeTextLines(text);
}

// Accepted-answer files are plain data lines of "text,place,exponent" cells.
QByteArray key(const QStringList &cells)
{
    return lines(cells);
}

// A small course that is clean: every asked name leads to one document
// with a link word, the page record has three questions, the second with two
// accepted answers; the practice data has twenty one-cell problems.
void writeCleanCourse(const QString &root)
{
    // Every folder the course reads from is made before any file is written, since write opens
    // files without making folders.
    QDir(root).mkpath(u"data"_s);
    QDir(root).mkpath(u"Qelfile"_s);
    QDir(root).mkpath(u"illust"_s);
    const auto write = [&](const QString &path, const QByteArray &bytes) {
        QFile file(root + u'/' + path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The media configuration, with both values "No".
    write(u"data/CDFD.dat"_s, lines({u"\"No\",\"No\""_s}));
    QStringList table;
    for (const QString &name : kAskedNames)
        table << u"\"%1\",\"a.rtf\""_s.arg(name);
    table << u"\"gaikaku.rtf\",\"b.rtf\""_s;
    write(u"data/QelData2.dat"_s, lines(table));
    // The link word gaikaku in a.rtf leads to the gaikaku.rtf entry, and so to b.rtf.
    write(u"Qelfile/a.rtf"_s, rtf("Title\\par The {\\cf1 gaikaku} of a triangle.\\par"));
    write(u"Qelfile/b.rtf"_s, rtfWithPicture(png()));
    for (const char *name : {"form1_image1", "form2_image1", "form2_image2", "form2_image3", "form3_image1"})
        write(u"illust/%1.png"_s.arg(QLatin1StringView(name)), png());
    // The fifth value of each question is its number of accepted answers: 1, 2 and 1. Question 2
    // therefore has the two files DA252_3_2_1 and DA252_3_2_2, and the others one file each.
    write(u"data/DK252_3.dat"_s, lines({u"Q1,0,0,0,1,False,False,False"_s, u"Q2,0,0,0,2,False,False,False"_s,
                                        u"Q3,0,0,0,1,False,False,False"_s}));
    write(u"data/DA252_3_1.dat"_s, key({u"5,futuu,False"_s, u"4,futuu,False"_s, u"0,futuu,False"_s}));
    write(u"data/DA252_3_2_1.dat"_s, key({u"∠,futuu,False"_s, u"A,futuu,False"_s}));
    write(u"data/DA252_3_2_2.dat"_s, key({u"1,futuu,False"_s, u"8,futuu,False"_s, u"0,futuu,False"_s,
                                          u"゜,futuu,False"_s}));
    // "2" with True in the exponent column: x squared.
    write(u"data/DA252_3_3.dat"_s, key({u"x,futuu,False"_s, u"2,futuu,True"_s}));
    QStringList practice;
    for (int p = 0; p < 20; ++p) {
        practice << u"P%1,0,0,0,1,False,False,False"_s.arg(p);
        write(u"data/DA00_4_%1.dat"_s.arg(p + 1), key({u"%1,futuu,False"_s.arg(p % 10)}));
    }
    write(u"data/DK00_4.dat"_s, lines(practice));
    // A fraction, written denominator first, as the practice field allows.
    write(u"data/DA00_4_20.dat"_s, key({u"3,bunbo,False"_s, u"2,bunsi,False"_s, u"+,futuu,False"_s,
                                        u"a,futuu,False"_s, u"2,futuu,True"_s}));
}

// One "file:line: message" per problem, so failures show everything that was found.
QString describe(const QList<CourseProblem> &problems)
{
    QStringList out;
    for (const CourseProblem &p : problems)
        out << u"%1:%2: %3"_s.arg(p.file).arg(p.line).arg(p.message);
    return out.join(u'\n');
}

} // namespace

class TestQelCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanCourse();
    void documentThatSaysItIsUtf8();
    void brokenCourse_data();
    void brokenCourse();
    void keyWriting_data();
    void keyWriting();
    void contentRootCopy();
    void linksAreReported();
    void discContent();
    void documentText();
    void exitCode();
    void faultInTheBundledCourse_data();
    void faultInTheBundledCourse();
};

void TestQelCheck::cleanCourse()
{
    QTemporaryDir dir;
    writeCleanCourse(dir.path());
    // No content root, so the media configuration decides where content lies.
    const auto problems = checkCourse({dir.path(), {}});
    QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
}

// UTF-8 text is only wrong in a document that says it is CP932.
void TestQelCheck::documentThatSaysItIsUtf8()
{
    QTemporaryDir dir;
    writeCleanCourse(dir.path());
    QFile file(dir.filePath(u"Qelfile/b.rtf"_s));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The document declares code page 65001 and font charset 0, and its text is raw UTF-8, which
    // is expected to raise no problem.
    file.write("{\\rtf1\\ansi\\ansicpg65001{\\fonttbl{\\f0\\fcharset0 x;}}\\f0 外角 and 内角\\par}");
    file.close();
    const auto problems = checkCourse({dir.path(), {}});
    QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
}

// Each row breaks the clean course in one way: a file written (or removed,
// with empty bytes and `remove`), then the problem expected in its report.
void TestQelCheck::brokenCourse_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("reportedFile");
    QTest::addColumn<int>("reportedLine");
    QTest::addColumn<QString>("message");

    // The match is on file, line and a part of the message, so each row gives just enough of the
    // message to tell the problem apart.
    QTest::newRow("media configuration missing")
        << u"data/CDFD.dat"_s << QByteArray() << true << u"data/CDFD.dat"_s << 0 << u"アンインストール"_s;
    QTest::newRow("media configuration with other words")
        << u"data/CDFD.dat"_s << lines({u"no,no"_s}) << false << u"data/CDFD.dat"_s << 1 << u"\"Yes\" か \"No\""_s;
    QTest::newRow("name table missing")
        << u"data/QelData2.dat"_s << QByteArray() << true << u"data/QelData2.dat"_s << 0
        << u"QelData2 のファイルが有りません。"_s;
    QTest::newRow("page record missing")
        << u"data/DK252_3.dat"_s << QByteArray() << true << u"data/DK252_3.dat"_s << 0 << u"ありません"_s;
    // A missing document is reported at the table line that names it, not at the document's own
    // path.
    QTest::newRow("document missing")
        << u"Qelfile/b.rtf"_s << QByteArray() << true << u"data/QelData2.dat"_s << 21 << u"文書「b.rtf」が"_s;
    QTest::newRow("document that is no RTF")
        << u"Qelfile/b.rtf"_s << QByteArray("plain text") << false << u"Qelfile/b.rtf"_s << 0 << u"RTF"_s;
    // c.rtf sits in the document folder, but no table entry names it.
    QTest::newRow("document the table does not name")
        << u"Qelfile/c.rtf"_s << rtf("x\\par") << false << u"Qelfile/c.rtf"_s << 0 << u"説明名表にない"_s;
    // The line for a document is its paragraph, so the link word in the second paragraph is
    // reported at 2.
    QTest::newRow("link word without an entry")
        << u"Qelfile/b.rtf"_s << rtf("First\\par then {\\cf1 naikaku} here\\par") << false << u"Qelfile/b.rtf"_s << 2
        << u"リンク語「naikaku」をクリックすると「naikaku.rtf」"_s;
    // The expected message says the link opens "kaku.rtf", the part after the blank.
    QTest::newRow("link word with a blank in it")
        << u"Qelfile/b.rtf"_s << rtf("see {\\cf1 gai kaku} here\\par") << false << u"Qelfile/b.rtf"_s << 1
        << u"「kaku.rtf」を開きます"_s;
    // The expected message names ".rtf" with nothing before it for a link word of twenty letters.
    QTest::newRow("link word of twenty letters")
        << u"Qelfile/b.rtf"_s << rtf("see {\\cf1 abcdefghijklmnopqrst} here\\par") << false << u"Qelfile/b.rtf"_s
        << 1 << u"「.rtf」"_s;
    QTest::newRow("table entry after an empty name")
        << u"data/QelData2.dat"_s << lines({u"\"\",\"a.rtf\""_s, u"\"例.rtf\",\"a.rtf\""_s}) << false
        << u"data/QelData2.dat"_s << 1 << u"これより後の行"_s;
    QTest::newRow("same name twice")
        << u"data/QelData2.dat"_s
        << lines(QStringList(kAskedNames).replaceInStrings(u"^(.*)$"_s, u"\"\\1\",\"a.rtf\""_s)
                 << u"\"gaikaku.rtf\",\"b.rtf\""_s << u"\"gaikaku.rtf\",\"a.rtf\""_s)
        << false << u"data/QelData2.dat"_s << 22 << u"同じ名前が 21 行目"_s;
    // A blank line at 21 does not end the table: the entry at 22 is still read, and its missing
    // zz.rtf is reported.
    QTest::newRow("entry after a blank line")
        << u"data/QelData2.dat"_s
        << lines(QStringList(kAskedNames).replaceInStrings(u"^(.*)$"_s, u"\"\\1\",\"a.rtf\""_s) << u"  "_s
                 << u"\"gaikaku.rtf\",\"zz.rtf\""_s)
        << false << u"data/QelData2.dat"_s << 22 << u"文書「zz.rtf」が"_s;
    QTest::newRow("table entry with a folder")
        << u"data/QelData2.dat"_s
        << lines(QStringList(kAskedNames).replaceInStrings(u"^(.*)$"_s, u"\"\\1\",\"a.rtf\""_s)
                 << u"\"gaikaku.rtf\",\"../b.rtf\""_s)
        << false << u"data/QelData2.dat"_s << 21 << u"フォルダーを含む"_s;
    QTest::newRow("an explanation Nolva asks for is not in the table")
        << u"data/QelData2.dat"_s
        << lines(QStringList(kAskedNames).filter(u"F252"_s).replaceInStrings(u"^(.*)$"_s, u"\"\\1\",\"a.rtf\""_s)
                 << u"\"gaikaku.rtf\",\"b.rtf\""_s)
        << false << u"data/QelData2.dat"_s << 0 << u"使用法（Nolva）が開く「例.rtf」"_s;
    QTest::newRow("key count zero")
        << u"data/DK252_3.dat"_s
        << lines({u"Q1,0,0,0,1,False,False,False"_s, u"Q2,0,0,0,0,False,False,False"_s, u"Q3,0,0,0,1,False,False,False"_s})
        << false << u"data/DK252_3.dat"_s << 2 << u"1 から 10"_s;
    QTest::newRow("key count eleven")
        << u"data/DK252_3.dat"_s
        << lines({u"Q1,0,0,0,11,False,False,False"_s, u"Q2,0,0,0,2,False,False,False"_s, u"Q3,0,0,0,1,False,False,False"_s})
        << false << u"data/DK252_3.dat"_s << 1 << u"1 から 10"_s;
    // Flags are compared case by case: "false" in lower case is refused.
    QTest::newRow("flag that is not True or False")
        << u"data/DK252_3.dat"_s
        << lines({u"Q1,0,0,0,1,false,False,False"_s, u"Q2,0,0,0,2,False,False,False"_s, u"Q3,0,0,0,1,False,False,False"_s})
        << false << u"data/DK252_3.dat"_s << 1 << u"「false」が \"True\" でも \"False\" でもありません"_s;
    // A single question line where three are needed is reported against the whole file.
    QTest::newRow("fewer questions than answer fields")
        << u"data/DK252_3.dat"_s << lines({u"Q1,0,0,0,1,False,False,False"_s}) << false << u"data/DK252_3.dat"_s << 0
        << u"3 問分の行が必要"_s;
    QStringList many;
    for (int i = 0; i < 32; ++i)
        many << u"Q,0,0,0,1,False,False,False"_s;
    QTest::newRow("more than thirty-one questions")
        << u"data/DK252_3.dat"_s << lines(many) << false << u"data/DK252_3.dat"_s << 32 << u"31 問"_s;
    // A missing answer file is reported at its question's line in DK252_3.dat, here question 2.
    QTest::newRow("accepted answer missing")
        << u"data/DA252_3_2_2.dat"_s << QByteArray() << true << u"data/DK252_3.dat"_s << 2
        << u"「DA252_3_2_2.dat」がありません"_s;
    QTest::newRow("practice answer missing")
        << u"data/DA00_4_7.dat"_s << QByteArray() << true << u"data/DK00_4.dat"_s << 7 << u"「DA00_4_7.dat」"_s;
    // 64 * 1024 + 1 = 65537 bytes, one over the amount the message says the programs read.
    QTest::newRow("data file one byte over what the programs read")
        << u"data/DA252_3_1.dat"_s << QByteArray(64 * 1024 + 1, '1') << false << u"data/DA252_3_1.dat"_s << 0
        << u"65537 バイトあります"_s;
    // A value of 100 letters appears in the message as its first 24 and an ellipsis.
    QTest::newRow("long field text is shortened")
        << u"data/DK252_3.dat"_s
        << lines({u"Q1,0,0,0,1,%1,False,False"_s.arg(QString(100, u'x')), u"Q2,0,0,0,2,False,False,False"_s,
                  u"Q3,0,0,0,1,False,False,False"_s})
        << false << u"data/DK252_3.dat"_s << 1 << u"「%1…」"_s.arg(QString(24, u'x'));
    QTest::newRow("practice record missing")
        << u"data/DK00_4.dat"_s << QByteArray() << true << u"data/DK00_4.dat"_s << 0 << u"ありません（Nolva"_s;
    // The same two cells as the clean file, but written as UTF-8 bytes from a source literal.
    QTest::newRow("data file saved as UTF-8")
        << u"data/DA252_3_2_1.dat"_s << QByteArray("\"∠\",futuu,False\r\nA,futuu,False\r\n") << false
        << u"data/DA252_3_2_1.dat"_s << 0 << u"UTF-8 で書かれています"_s;
    // A byte 0x81 followed by a comma, which the row expects to be reported as not readable as
    // CP932.
    QTest::newRow("data file with a broken CP932 pair")
        << u"data/DA252_3_2_1.dat"_s << QByteArray("\x81,futuu,False\r\n") << false << u"data/DA252_3_2_1.dat"_s
        << 0 << u"CP932 として読めない"_s;
    QTest::newRow("document with a broken CP932 pair")
        << u"Qelfile/b.rtf"_s << rtf("\\'8a\\'4f\\'81 x\\par") << false << u"Qelfile/b.rtf"_s << 0
        << u"CP932 として読めない"_s;
    QTest::newRow("document with UTF-8 text")
        << u"Qelfile/b.rtf"_s << rtf("An \\'e5\\'a4\\'96\\'e8\\'a7\\'92 angle\\par") << false << u"Qelfile/b.rtf"_s << 0
        << u"UTF-8 で書かれています"_s;
    // Only a blank paragraph and a hidden \* destination, so nothing visible is left.
    QTest::newRow("document that shows no text")
        << u"Qelfile/b.rtf"_s << rtf("\\par {\\*\\comment hidden}\\par") << false << u"Qelfile/b.rtf"_s << 0
        << u"文字が１つも表示されない"_s;
    // Colour 2 is 131,2,0, close to the link colour 128,0,0; the word is reported at paragraph 2
    // with the hex #830200.
    QTest::newRow("word in nearly the link colour")
        << u"Qelfile/b.rtf"_s
        << QByteArray("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 x;}}"
                      "{\\colortbl ;\\red128\\green0\\blue0;\\red131\\green2\\blue0;}\\f0 "
                      "First\\par see {\\cf2 gaikaku} here\\par}")
        << false << u"Qelfile/b.rtf"_s << 2 << u"「gaikaku」はリンク語に近い色 #830200"_s;
    // A picture cut short at 60 bytes is reported at its paragraph, 2. A picture missing only its
    // last 12 bytes is reported against the whole file, as the next row expects.
    QTest::newRow("picture cut off")
        << u"Qelfile/b.rtf"_s << rtfWithPicture(png(60)) << false << u"Qelfile/b.rtf"_s << 2 << u"1 つ目の図が読めません"_s;
    QTest::newRow("picture without its end")
        << u"Qelfile/b.rtf"_s << rtfWithPicture(png(png().size() - 12)) << false << u"Qelfile/b.rtf"_s << 0
        << u"1 つ目の図のデータが切れている"_s;
    // Guide illustrations are checked as pictures in their own right, not only inside documents.
    QTest::newRow("guide illustration without its end")
        << u"illust/form1_image1.png"_s << png(png().size() - 12) << false << u"illust/form1_image1.png"_s << 0
        << u"図として読めません"_s;
    QTest::newRow("picture that is no picture")
        << u"Qelfile/b.rtf"_s << rtfWithPicture("not a picture") << false << u"Qelfile/b.rtf"_s << 2
        << u"1 つ目の図が読めません"_s;
    QTest::newRow("picture without data")
        << u"Qelfile/b.rtf"_s << rtfWithPicture(QByteArray()) << false << u"Qelfile/b.rtf"_s << 2
        << u"1 つ目の図が読めません"_s;
    QTest::newRow("guide illustration missing")
        << u"illust/form2_image1.png"_s << QByteArray() << true << u"illust/form2_image1.png"_s << 0
        << u"説明の図がありません"_s;
    QTest::newRow("guide illustration cut off")
        << u"illust/form3_image1.png"_s << png(60) << false << u"illust/form3_image1.png"_s << 0 << u"図として読めません"_s;
    QTest::newRow("document nothing opens")
        << u"data/QelData2.dat"_s
        << lines(QStringList(kAskedNames).replaceInStrings(u"^(.*)$"_s, u"\"\\1\",\"a.rtf\""_s)
                 << u"\"gaikaku.rtf\",\"b.rtf\""_s << u"\"Kakusi.rtf\",\"b.rtf\""_s)
        << false << u"data/QelData2.dat"_s << 22 << u"「Kakusi.rtf」はどのリンク語からも開かれず"_s;
}

void TestQelCheck::brokenCourse()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, remove);
    QFETCH(QString, reportedFile);
    QFETCH(int, reportedLine);
    QFETCH(QString, message);

    QTemporaryDir dir;
    writeCleanCourse(dir.path());
    const QString path = dir.filePath(file);
    if (remove) {
        // A file that cannot be removed fails the row before any check runs.
        QVERIFY(QFile::remove(path));
    } else {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    const auto problems = checkCourse({dir.path(), {}});
    bool found = false;
    // Any other problems in the report are allowed; only the expected one has to be among them.
    for (const CourseProblem &p : problems)
        found = found || (p.file == reportedFile && p.line == reportedLine && p.message.contains(message));
    QVERIFY2(found, qPrintable(describe(problems)));
}

void TestQelCheck::linksAreReported()
{
    QTemporaryDir dir;
    writeCleanCourse(dir.path());
    // A document and a data file replaced by links to copies outside the course.
    for (const QString &file : {u"Qelfile/b.rtf"_s, u"data/DA252_3_1.dat"_s}) {
        // Each file is moved out of the course and a symbolic link to it is left in its place; the
        // file stays readable, so the only problem is the link itself.
        const QString outside = dir.filePath(u"outside-"_s + QFileInfo(file).fileName());
        QVERIFY(QFile::rename(dir.filePath(file), outside));
        QVERIFY(QFile::link(outside, dir.filePath(file)));
    }
    const auto problems = checkCourse({dir.path(), {}});
    for (const QString &file : {u"Qelfile/b.rtf"_s, u"data/DA252_3_1.dat"_s}) {
        bool found = false;
        for (const CourseProblem &p : problems)
            found = found || (p.file == file && p.message.contains(u"シンボリックリンク"_s));
        QVERIFY2(found, qPrintable(file + u"\n"_s + describe(problems)));
    }
}

// Accepted answers that the programs' panels, keyboard or editor cannot
// produce, and some that they can.
void TestQelCheck::keyWriting_data()
{
    QTest::addColumn<bool>("nolva");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("fractionField");
    // refusedCell is the key cell index where writing must fail, or -1 when the whole key must be
    // writable.
    QTest::addColumn<int>("refusedCell"); // -1: writable
    QTest::addColumn<QString>("reason");

    // An empty expected reason; rows that are writable never look at it.
    const QString any;
    QTest::newRow("angle sum") << false << QStringList{u"∠,futuu,False"_s, u"A,futuu,False"_s, u"+,futuu,False"_s,
                                                      u"∠,futuu,False"_s, u"B,futuu,False"_s}
                               << false << -1 << any;
    // Peskar has the degree button; Nolva lacks it, so the next row refuses the same key at cell
    // 1.
    QTest::newRow("degree mark in Peskar") << false << QStringList{u"9,futuu,False"_s, u"゜,futuu,False"_s} << false
                                           << -1 << any;
    QTest::newRow("degree mark in Nolva") << true << QStringList{u"9,futuu,False"_s, u"゜,futuu,False"_s} << true
                                          << 1 << u"「゜」は Nolva"_s;
    QTest::newRow("root sign") << false << QStringList{u"√,futuu,False"_s, u"2,futuu,False"_s} << false << 0
                               << u"「√」は Peskar"_s;
    QTest::newRow("root sign in Nolva") << true << QStringList{u"√,futuu,False"_s} << true << 0
                                        << u"「√」は Nolva"_s;
    QTest::newRow("capital in Nolva") << true << QStringList{u"x,futuu,False"_s, u"A,futuu,False"_s} << true << 1
                                      << u"「A」は Nolva"_s;
    // "I" is on no Peskar panel, so it is accepted only because a keyboard code writes it.
    QTest::newRow("capital I in Peskar, from the keyboard") << false << QStringList{u"I,futuu,False"_s} << false << -1
                                                            << any;
    // "*" is refused as a symbol although a key may write a times sign.
    QTest::newRow("star is written as a times sign") << false << QStringList{u"*,futuu,False"_s} << false << 0
                                                     << u"「*」"_s;
    QTest::newRow("full-width digit") << false << QStringList{u"１,futuu,False"_s} << false << 0 << u"「１」"_s;
    // Denominator first and then numerator, as the Nolva editor takes fractions.
    QTest::newRow("fraction denominator first") << true
        << QStringList{u"1,bunbo,False"_s, u"2,bunbo,False"_s, u"3,bunsi,False"_s, u"x,futuu,False"_s} << true << -1
        << any;
    // "分母" right after a numerator is refused, even after "普通".
    QTest::newRow("two fractions in a row") << true
        << QStringList{u"2,bunbo,False"_s, u"1,bunsi,False"_s, u"3,bunbo,False"_s, u"1,bunsi,False"_s} << true << 2
        << u"分子から分母への移動"_s;
    // A numerator with no denominator before it is refused at cell 0 by the editor's message.
    QTest::newRow("fraction without denominator") << true << QStringList{u"3,bunsi,False"_s, u"2,bunbo,False"_s} << true
                                                  << 0 << u"分母から先に"_s;
    QTest::newRow("denominator left without numerator") << true
        << QStringList{u"2,bunbo,False"_s, u"x,futuu,False"_s} << true << 1 << u"分数を先に書き上げて"_s;
    QTest::newRow("exponent without base") << false << QStringList{u"2,futuu,True"_s, u"x,futuu,False"_s} << false
                                           << 0 << u"指数から書き始める"_s;
    // An exponent inside a denominator is writable.
    QTest::newRow("exponent in a denominator") << true
        << QStringList{u"x,bunbo,False"_s, u"2,bunbo,True"_s, u"1,bunsi,False"_s} << true << -1 << any;
    // The low field of 4215 by 555 twips does not allow fractions, so the first bunbo cell is
    // refused before the editor runs.
    QTest::newRow("fraction in a low field") << false << QStringList{u"2,bunbo,False"_s, u"1,bunsi,False"_s} << false
                                             << 0 << u"低い"_s;
    QTest::newRow("unknown place") << false << QStringList{u"2,bunshi,False"_s} << false << 0 << u"位置"_s;
    // A cell of only a blank is refused as blank, not as a missing symbol.
    QTest::newRow("blank cell") << false << QStringList{u"1,futuu,False"_s, u" ,futuu,False"_s} << false << 1
                                << u"空"_s;
    QStringList fifty;
    for (int i = 0; i < 50; ++i)
        fifty << u"1,futuu,False"_s;
    // Fifty cells in one fraction-sized field are expected to be written in full.
    QTest::newRow("fifty cells") << false << fifty << true << -1 << any;
}

void TestQelCheck::keyWriting()
{
    QFETCH(bool, nolva);
    QFETCH(QStringList, cells);
    QFETCH(bool, fractionField);
    QFETCH(int, refusedCell);
    QFETCH(QString, reason);

    const KeyWriting writing(nolva ? Program::Nolva : Program::Peskar);
    // The cells go through the same encoding and decoding as a key file on disk, so the test
    // parses them as the checker would.
    const AnswerKey key = answerKeyFromLines(decodeDataLines(encodeTextLines(cells)));
    // 3555 by 855 twips allows fractions; 4215 by 555 does not.
    const auto refusal = writing.write(key, fractionField ? QSize(3555, 855) : QSize(4215, 555));
    if (refusedCell < 0) {
        QVERIFY2(!refusal, qPrintable(refusal ? refusal->reason : QString()));
        return;
    }
    QVERIFY(refusal);
    QCOMPARE(refusal->cell, refusedCell);
    QVERIFY2(refusal->reason.contains(reason), qPrintable(refusal->reason));
}

// Content on the content root alone is found there, as the programs find it;
// a problem in the content root's copy is reported with its own path.
void TestQelCheck::contentRootCopy()
{
    QTemporaryDir dir;
    writeCleanCourse(dir.path());
    // The content root's folder for documents is spelled QELFILE here, unlike the course's
    // Qelfile.
    QDir(dir.path()).mkpath(u"CDROM/QELFILE"_s);
    QDir(dir.path()).mkpath(u"CDROM/data"_s);
    QVERIFY(QFile::rename(dir.filePath(u"Qelfile/b.rtf"_s), dir.filePath(u"CDROM/QELFILE/b.rtf"_s)));
    QVERIFY(QFile::rename(dir.filePath(u"data/DA252_3_1.dat"_s), dir.filePath(u"CDROM/data/DA252_3_1.dat"_s)));
    // Content moved to CDROM alone is still found, so the course stays clean.
    auto problems = checkCourse({dir.path(), {}});
    QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));

    QFile broken(dir.filePath(u"CDROM/QELFILE/c.rtf"_s));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(rtf("see {\\cf1 nothing} here\\par"));
    broken.close();
    problems = checkCourse({dir.path(), {}});
    // The only problems are the two for the new c.rtf, both given with its path under CDROM.
    QCOMPARE(problems.size(), 2);
    QCOMPARE(problems[0].file, u"CDROM/QELFILE/c.rtf"_s);
    QCOMPARE(problems[1].file, u"CDROM/QELFILE/c.rtf"_s);
}

// A course whose content is on a disc: found only where the author says the
// disc is mounted.
void TestQelCheck::discContent()
{
    QTemporaryDir dir;
    writeCleanCourse(dir.path());
    QFile config(dir.filePath(u"data/CDFD.dat"_s));
    QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // "Yes" in the first value puts the content on a disc.
    config.write(lines({u"\"Yes\",\"No\""_s}));
    config.close();
    QDir(dir.path()).mkpath(u"disc/QELFILE"_s);
    QVERIFY(QFile::rename(dir.filePath(u"Qelfile/b.rtf"_s), dir.filePath(u"disc/QELFILE/b.rtf"_s)));

    const auto without = checkCourse({dir.path(), {}});
    // Without a content root, b.rtf is not found on the disc; the first problem names it.
    QCOMPARE(without.size(), 2); // the table's entry, and the link word to it
    QVERIFY2(without[0].message.contains(u"文書「b.rtf」"_s), qPrintable(describe(without)));
    // With the disc folder as the content root, b.rtf is found and nothing else is wrong.
    const auto with = checkCourse({dir.path(), dir.filePath(u"disc"_s)});
    QVERIFY2(with.isEmpty(), qPrintable(describe(with)));
}

void TestQelCheck::documentText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"d.rtf"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The word 内角 is two link-colour runs, the second bold; the expected text shows them as one
    // link word.
    file.write(rtf("\\'8a\\'4f\\'8a\\'70 and {\\cf1 \\'93\\'e0}{\\cf1\\b \\'8a\\'70}.\\par next\\par"));
    file.close();
    const auto text = documentAsText(path);
    QVERIFY(text);
    QCOMPARE(*text, u"外角 and [[内角]].\nnext\n"_s);
    // A file that does not exist gives no value.
    QVERIFY(!documentAsText(dir.filePath(u"none.rtf"_s)));
}

// The program itself on a broken course: exit code 1 with the file and line
// of the fault. (The bundled course is run by a test of its own.)
void TestQelCheck::exitCode()
{
    // The built program is looked for in ../bin beside the test.
    const QString program = QCoreApplication::applicationDirPath() + u"/../bin/qelcheck"_s;
    QProcess run;
    QTemporaryDir dir;
    writeCleanCourse(dir.path());
    // Without the answer file for question 3, the program reports its question line.
    QFile::remove(dir.filePath(u"data/DA252_3_3.dat"_s));
    run.start(program, {dir.path()});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 1);
    // The printed path is the program folder joined with the problem's relative file, so
    // "data/DK252_3.dat:3: " appears inside it.
    QVERIFY(QString::fromUtf8(run.readAllStandardOutput()).contains(u"data/DK252_3.dat:3: "_s));

    // One document as text: a missing one is named as missing, not as unreadable.
    run.start(program, {u"--text"_s, dir.filePath(u"Qelfile/none.rtf"_s)});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 1);
    // A missing document is reported on stderr as missing, with exit 1.
    QVERIFY(QString::fromUtf8(run.readAllStandardError()).contains(u"none.rtf: ファイルがありません"_s));
}

// A copy of the bundled course with one fault planted: the program names it
// and exits 1. `find` empty: the file is replaced by `replace` (or removed
// when that is empty too).
void TestQelCheck::faultInTheBundledCourse_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("find");
    QTest::addColumn<QByteArray>("replace");
    QTest::addColumn<QString>("message");

    QTest::newRow("link words a shade off the link colour")
        << u"Qelfile/外角.rtf"_s << QByteArray("\\red128\\green0\\blue0;") << QByteArray("\\red128\\green3\\blue0;")
        << u"Qelfile/外角.rtf:9: 「三角形の内角の和」はリンク語に近い色 #800300"_s;
    QTest::newRow("picture data broken")
        << u"Qelfile/F252_3_2.rtf"_s << QByteArray("\\pngblip") << QByteArray("\\pngblip 00")
        << u"Qelfile/F252_3_2.rtf: 1 つ目の図のデータが切れているか、こわれています"_s;
    QTest::newRow("key saved as UTF-8")
        << u"data/DA252_3_2_1.dat"_s << QByteArray() << QByteArray("∠,futuu,False\r\nA,futuu,False\r\n")
        << u"data/DA252_3_2_1.dat: UTF-8 で書かれています"_s;
    QTest::newRow("practice record missing")
        << u"data/DK00_4.dat"_s << QByteArray() << QByteArray() << u"data/DK00_4.dat: ありません（Nolva"_s;
    QTest::newRow("guide illustration missing")
        << u"illust/form3_image1.png"_s << QByteArray() << QByteArray() << u"illust/form3_image1.png: 使用法"_s;
}

void TestQelCheck::faultInTheBundledCourse()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, find);
    QFETCH(QByteArray, replace);
    QFETCH(QString, message);

    QTemporaryDir dir;
    // The staged bundled course; only the files directly in data, Qelfile and illust are copied.
    const QString stage = QStringLiteral(TESMAL_STAGE_DIR);
    for (const QString &folder : {u"data"_s, u"Qelfile"_s, u"illust"_s}) {
        QVERIFY(QDir(dir.path()).mkpath(folder));
        for (const QString &name : QDir(stage + u'/' + folder).entryList(QDir::Files))
            QVERIFY(QFile::copy(stage + u'/' + folder + u'/' + name, dir.filePath(folder + u'/' + name)));
    }
    const QString path = dir.filePath(file);
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    in.close();
    // With no find text the whole file becomes replace; otherwise only the first occurrence of
    // find is replaced.
    if (find.isEmpty()) {
        bytes = replace;
    } else {
        QVERIFY(bytes.contains(find));
        bytes.replace(bytes.indexOf(find), find.size(), replace);
    }
    QFile out(path);
    // An empty result removes the file instead of leaving an empty one.
    if (bytes.isEmpty()) {
        QVERIFY(out.remove());
    } else {
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
    }

    QProcess run;
    run.start(QCoreApplication::applicationDirPath() + u"/../bin/qelcheck"_s, {dir.path()});
    QVERIFY(run.waitForFinished(60000));
    const QString report = QString::fromUtf8(run.readAllStandardOutput());
    QCOMPARE(run.exitCode(), 1);
    // message starts with the relative path, so joining it onto the folder gives the path as the
    // program prints it.
    QVERIFY2(report.contains(dir.filePath(message)), qPrintable(report));
}

QTEST_MAIN(TestQelCheck)
#include "tst_qelcheck.moc"
