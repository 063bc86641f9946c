/*
 * Unit tests for the explanation viewer's core: name-table look-ups, resolving a document name to
 * a file under the program folder or the content root, the plain-name check, link words found by
 * colour, pixel probes around the pointer, the passage chosen for printing, free PDF paths, and a
 * check of the whole bundled course. RTF documents are built with readRtf, either from fixtures in
 * the source tree or from inline strings. Carets are placed with the local find helper, which
 * gives positions as document offsets. ScriptedDialogs stands in for real dialogs and records each
 * notice, so every test can check that a notice was shown, or that none was.
 */
#include "base/dataline.h"
#include "base/scripteddialogs.h"
#include "explain/explanationfiles.h"
#include "explain/explanationprint.h"
#include "explain/linkword.h"
#include "explain/rtfreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// Reads a fixture from the source tree. qFatal ends the whole run, so a missing fixture cannot
// pass itself off as a reader failure in a later comparison.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(TESMAL_SOURCE_DIR "/explain/tests/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return file.readAll();
}

// Creates any missing parent folders first, so nested rows such as
// "program/Qelfile/sub/gaikaku.rtf" can be made. It then writes a tiny RTF body, so each made file
// exists and has content.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture");
    file.write("{\\rtf1 x}");
}

// Where the given text starts in the document; the scan tests click there.
int find(QTextDocument &doc, const QString &text)
{
    // QTextDocument::find gives a null cursor when the text is absent, and its selectionStart is
    // then -1. Callers check for this with >= 0 before using the position.
    return doc.find(text).selectionStart();
}

} // namespace

// Each slot that has a _data companion is data-driven: QtTest runs it once per newRow, with the
// columns fetched by QFETCH.
class TestExplanationCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookUps();
    void resolve_data();
    void resolve();
    void plainNames_data();
    void plainNames();
    void findLinkWord_data();
    void findLinkWord();
    void linkWordAtEdges_data();
    void linkWordAtEdges();
    void probes_data();
    void probes();
    void probePixelRounding();
    void printedPassage();
    void pdfPathIsFree();
    void bundledCourseHoldsTogether();
};

void TestExplanationCore::lookUps()
{
    // The table holds kCapacity fixed slots and is kept on the heap. Slot 5 is never assigned
    // below, so it stays empty and forms a hole between slot 4 and slot 6.
    auto table = std::make_unique<ExplanationNameTable>();
    auto &e = table->Entries;
    // Slots 0 and 1 share a name. The forward look-up returns the first file, while the reverse
    // look-up of the second file still leads back to the shared name.
    e[0] = {u"外角.rtf"_s, u"gaikaku.rtf"_s};
    e[1] = {u"外角.rtf"_s, u"second.rtf"_s};
    e[2] = {u"Ａ.rtf"_s, u"wide.rtf"_s};
    // An empty file at slot 3 stops reverse look-ups (by file) there, but forward look-ups (by
    // name) still reach slot 4.
    e[3] = {u"内角.rtf"_s, u""_s};
    e[4] = {u"後.rtf"_s, u"after-empty-file.rtf"_s};
    e[6] = {u"穴の後.rtf"_s, u"beyond.rtf"_s};

    QCOMPARE(LookUpExplanationFile(*table, u"外角.rtf"), u"gaikaku.rtf"_s); // first record wins
    QCOMPARE(LookUpExplanationFile(*table, u"Ａ.rtf"), u"wide.rtf"_s);
    QCOMPARE(LookUpExplanationFile(*table, u"A.rtf"), QString());           // width matters
    QCOMPARE(LookUpExplanationFile(*table, u"外角.RTF"), QString());         // so does case
    QCOMPARE(LookUpExplanationFile(*table, u"後.rtf"), u"after-empty-file.rtf"_s);
    QCOMPARE(LookUpExplanationFile(*table, u"穴の後.rtf"), QString());       // the walk ends at the empty name
    QCOMPARE(LookUpExplanationName(*table, u"second.rtf"), u"外角.rtf"_s);
    QCOMPARE(LookUpExplanationName(*table, u"after-empty-file.rtf"), QString()); // the walk ends at the empty file

    // Every slot is filled, so nothing ends the walk early. Finding "n3000" and missing "n3001"
    // together pin kCapacity at 3001: the last slot is still searched, and nothing is found past
    // it.
    auto full = std::make_unique<ExplanationNameTable>();
    for (int i = 0; i < ExplanationNameTable::kCapacity; ++i)
        full->Entries[i] = {u"n%1.rtf"_s.arg(i), u"f%1.rtf"_s.arg(i)};
    QCOMPARE(LookUpExplanationFile(*full, u"n3000.rtf"), u"f3000.rtf"_s);
    QCOMPARE(LookUpExplanationName(*full, u"f3000.rtf"), u"n3000.rtf"_s);
    QCOMPARE(LookUpExplanationFile(*full, u"n3001.rtf"), QString());
}

// Rows check three things: the program folder is tried before the content root; the content root's
// folder and file names match in any case; and table entries with a folder part, a parent step or
// a backslash, or naming a folder, resolve to nothing.
void TestExplanationCore::resolve_data()
{
    QTest::addColumn<QStringList>("files");   // made under the temporary root: "program/...", "content/..."
    QTest::addColumn<QString>("tableFile");  // the file the table gives for "外角.rtf"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");   // relative to the root; empty means the notice

    QTest::newRow("program folder")
        << QStringList{u"program/Qelfile/gaikaku.rtf"_s} << u"gaikaku.rtf"_s << u"外角.rtf"_s << u"program/Qelfile/gaikaku.rtf"_s;
    QTest::newRow("program folder over content root")
        << QStringList{u"program/Qelfile/gaikaku.rtf"_s, u"content/QELFILE/gaikaku.rtf"_s} << u"gaikaku.rtf"_s
        << u"外角.rtf"_s << u"program/Qelfile/gaikaku.rtf"_s;
    QTest::newRow("content root")
        << QStringList{u"content/QELFILE/gaikaku.rtf"_s} << u"gaikaku.rtf"_s << u"外角.rtf"_s << u"content/QELFILE/gaikaku.rtf"_s;
    QTest::newRow("content folder in another case")
        << QStringList{u"content/qelfile/gaikaku.rtf"_s} << u"gaikaku.rtf"_s << u"外角.rtf"_s << u"content/qelfile/gaikaku.rtf"_s;
    QTest::newRow("file name in another case")
        << QStringList{u"content/QELFILE/GAIKAKU.RTF"_s} << u"gaikaku.rtf"_s << u"外角.rtf"_s << u"content/QELFILE/GAIKAKU.RTF"_s;
    QTest::newRow("japanese file name")
        << QStringList{u"program/Qelfile/外角.rtf"_s} << u"外角.rtf"_s << u"外角.rtf"_s << u"program/Qelfile/外角.rtf"_s;
    QTest::newRow("name not in the table")
        << QStringList{u"program/Qelfile/gaikaku.rtf"_s} << u"gaikaku.rtf"_s << u"内角.rtf"_s << QString();
    QTest::newRow("document in neither folder") << QStringList{} << u"gaikaku.rtf"_s << u"外角.rtf"_s << QString();
    QTest::newRow("a folder of that name")
        << QStringList{u"program/Qelfile/gaikaku.rtf/x"_s} << u"gaikaku.rtf"_s << u"外角.rtf"_s << QString();
    QTest::newRow("file with a folder part")
        << QStringList{u"program/Qelfile/sub/gaikaku.rtf"_s} << u"sub/gaikaku.rtf"_s << u"外角.rtf"_s << QString();
    QTest::newRow("file climbing out")
        << QStringList{u"program/secret.rtf"_s} << u"../secret.rtf"_s << u"外角.rtf"_s << QString();
    QTest::newRow("file with a backslash path")
        << QStringList{u"program/Qelfile/sub/gaikaku.rtf"_s} << u"sub\\gaikaku.rtf"_s << u"外角.rtf"_s << QString();
}

// Both roots are made even for rows without files, so a failure comes from the missing document
// and not from a missing root. The program side is spelled "Qelfile" and the content side
// "QELFILE".
void TestExplanationCore::resolve()
{
    QFETCH(QStringList, files);
    QFETCH(QString, tableFile);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    // The temporary root and everything made in it are removed when it goes out of scope at the
    // end of each row.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir(root.path()).mkpath(u"program"_s);
    QDir(root.path()).mkpath(u"content"_s);
    for (const QString &file : files)
        touch(root.filePath(file));
    StorageState state;
    state.ProgramFolder = root.filePath(u"program"_s);
    state.ContentRoot = root.filePath(u"content"_s);
    auto table = std::make_unique<ExplanationNameTable>();
    table->Entries[0] = {u"外角.rtf"_s, tableFile};
    // The scripted dialogs record what would be shown instead of opening windows. shown() lists
    // every dialog and lastText() gives the latest text.
    ScriptedDialogs dialogs;

    const QString path = ResolveExplanationPath(state, *table, dialogs, name);
    // A failure must return an empty path and show exactly one notice, with only an Ok button and
    // this exact text.
    if (expected.isEmpty()) {
        QCOMPARE(path, QString());
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown()[0].buttons, DialogButtons::Ok);
        QCOMPARE(dialogs.lastText(), u"この説明資料は収録されていません。"_s);
    } else {
        // Both sides are compared in canonical form, so different spellings of the same existing
        // file (for example a symlinked temporary folder) count as equal. canonicalFilePath is
        // empty for a missing file, so a wrong path cannot match.
        QCOMPARE(QFileInfo(path).canonicalFilePath(), QFileInfo(root.filePath(expected)).canonicalFilePath());
        QVERIFY(dialogs.shown().isEmpty());
    }
}

// Names with non-ASCII letters or inner blanks are accepted. Empty names, "." and "..", any slash
// or backslash, a drive prefix and control characters are refused.
void TestExplanationCore::plainNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("plain");
    QTest::newRow("ascii") << u"F252_3_1.rtf"_s << true;
    QTest::newRow("japanese") << u"説明補１.rtf"_s << true;
    QTest::newRow("blank inside") << u"a b.rtf"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot") << u"."_s << false;
    QTest::newRow("dot dot") << u".."_s << false;
    QTest::newRow("slash") << u"a/b.rtf"_s << false;
    QTest::newRow("absolute") << u"/etc/passwd"_s << false;
    QTest::newRow("backslash") << u"..\\b.rtf"_s << false;
    QTest::newRow("drive") << u"C:b.rtf"_s << false;
    QTest::newRow("control character") << u"a\nb.rtf"_s << false;
}

void TestExplanationCore::plainNames()
{
    QFETCH(QString, file);
    QFETCH(bool, plain);
    QCOMPARE(isPlainDocumentName(file), plain);
}

// The expected start is end minus back. For example, in "inside a link word" the click falls after
// the first of the two link characters, so back 1 puts the start on that character; clicking after
// the second gives back 2. With a 19-character word the whole word becomes the name, while a
// 20-character word is expected to give only the suffix. A link-coloured blank stops the backward
// scan, but it joins the word when the scan starts before it.
void TestExplanationCore::findLinkWord_data()
{
    QTest::addColumn<QString>("clickAfter"); // the caret goes after the first occurrence of this text
    QTest::addColumn<int>("selection");      // characters selected from there back (0: a plain click)
    QTest::addColumn<bool>("linkWindow");
    QTest::addColumn<QString>("name");       // empty: not a link word
    QTest::addColumn<int>("back");           // where the caret is left, counted back from the click

    const QString w19 = u"一二三四五六七八九十一二三四五六七八九"_s;
    QTest::newRow("inside a link word") << u"三角形の外"_s << 0 << false << u"外角.rtf"_s << 1;
    QTest::newRow("after its last character") << u"三角形の外角"_s << 0 << false << u"外角.rtf"_s << 2;
    QTest::newRow("before its first character") << u"三角形の"_s << 0 << false << QString() << 0;
    QTest::newRow("plain text") << u"となり合"_s << 0 << false << QString() << 0;
    QTest::newRow("link window too") << u"二つの内"_s << 0 << true << u"内角.rtf"_s << 1;
    QTest::newRow("dragged over part of a word") << u"三角形の外角"_s << 1 << false << u"外角.rtf"_s << 2;
    QTest::newRow("dragged over the whole word") << u"三角形の外角"_s << 2 << false << u"外角.rtf"_s << 2;
    QTest::newRow("dragged over a whole word, link window") << u"二つの内角"_s << 2 << true << u"内角.rtf"_s << 2;
    QTest::newRow("dragged across colours") << u"三角形の外"_s << 2 << false << QString() << 0;
    QTest::newRow("19 characters") << u"十九文字：一二"_s << 0 << false << w19 + u".rtf"_s << 2;
    QTest::newRow("19 characters in a link window") << u"十九文字：一二"_s << 0 << true << w19 + u".rtf"_s << 2;
    QTest::newRow("20 characters") << u"二十文字：一二"_s << 0 << false << u".rtf"_s << 2;
    QTest::newRow("20 characters, clicked at the end") << u"二十文字："_s + w19 + u"十"_s << 0 << false << u".rtf"_s << 20;
    QTest::newRow("after a link-coloured blank") << u"三角形　内"_s << 0 << false << u"内角.rtf"_s << 1;
    QTest::newRow("before a link-coloured blank") << u"空白入り：三角"_s << 0 << false << u"三角形　内角.rtf"_s << 2;
}

void TestExplanationCore::findLinkWord()
{
    QFETCH(QString, clickAfter);
    QFETCH(int, selection);
    QFETCH(bool, linkWindow);
    QFETCH(QString, name);
    QFETCH(int, back);

    QTextDocument doc;
    QVERIFY(readRtf(fixture(u"gaikaku.rtf"_s), doc));
    QVERIFY(find(doc, clickAfter) >= 0);
    // end is the offset just past the first occurrence of clickAfter. A drag covers the selection
    // characters before it, so 0 makes a plain click.
    const int end = find(doc, clickAfter) + int(clickAfter.size());
    const auto word = FindLinkWord(doc, end - selection, end, linkWindow ? LinkScan::LinkWindow : LinkScan::FirstWindow);
    if (name.isEmpty()) {
        QVERIFY(!word);
        return;
    }
    QVERIFY(word);
    QCOMPARE(word->name, name);
    QCOMPARE(word->start, end - back);
}

// Here offset counts forward from the start of the matched text. An offset equal to the word's
// length puts the click just after the word, and an offset of 0 puts it just before.
void TestExplanationCore::linkWordAtEdges_data()
{
    QTest::addColumn<QString>("at");       // the caret goes to the first occurrence of this text...
    QTest::addColumn<int>("offset");       // ...moved on by this many characters
    QTest::addColumn<int>("selection");    // characters dragged over from there on (0: a plain click)
    QTest::addColumn<bool>("linkWindow");
    QTest::addColumn<QString>("name");     // empty: not a link word
    QTest::addColumn<QString>("wordStart"); // where the caret is left: the first occurrence of this text

    // Link words: top, end, start, one, two, three, q, "y ".
    QTest::newRow("document start, inside") << u"top"_s << 1 << 0 << false << u"top.rtf"_s << u"top"_s;
    QTest::newRow("document start, after it") << u"top"_s << 3 << 0 << true << u"top.rtf"_s << u"top"_s;
    QTest::newRow("document start, before it") << u"top"_s << 0 << 0 << false << QString() << QString();
    QTest::newRow("document start, dragged over") << u"top"_s << 0 << 3 << false << u"top.rtf"_s << u"top"_s;
    QTest::newRow("paragraph end, inside") << u"end"_s << 2 << 0 << false << u"end.rtf"_s << u"end"_s;
    QTest::newRow("paragraph end, after it") << u"end"_s << 3 << 0 << true << u"end.rtf"_s << u"end"_s;
    QTest::newRow("paragraph start, inside") << u"start"_s << 1 << 0 << false << u"start.rtf"_s << u"start"_s;
    QTest::newRow("paragraph start, after it") << u"start"_s << 5 << 0 << true << u"start.rtf"_s << u"start"_s;
    QTest::newRow("paragraph start, before it") << u"start"_s << 0 << 0 << false << QString() << QString();
    QTest::newRow("paragraph start, dragged over") << u"start"_s << 0 << 5 << true << u"start.rtf"_s << u"start"_s;
    QTest::newRow("whole paragraph of one character") << u"q"_s << 1 << 0 << true << u"q.rtf"_s << u"q"_s;
    QTest::newRow("one character dragged over") << u"q"_s << 0 << 1 << true << u"q.rtf"_s << u"q"_s;
    QTest::newRow("before a blank and a word") << u"one"_s << 3 << 0 << true << u"one.rtf"_s << u"one"_s;
    QTest::newRow("after a blank and a word") << u"two"_s << 1 << 0 << true << u"two.rtf"_s << u"two"_s;
    QTest::newRow("before a comma and a word") << u"two"_s << 3 << 0 << true << u"two.rtf"_s << u"two"_s;
    QTest::newRow("after a comma and a word") << u"three"_s << 1 << 0 << true << u"three.rtf"_s << u"three"_s;
    QTest::newRow("word between words, dragged over") << u"two"_s << 0 << 3 << false << u"two.rtf"_s << u"two"_s;
    // The drag starts on the plain blank before "two", so the selection mixes colours and no word
    // is expected.
    QTest::newRow("dragged from before the word") << u" two"_s << 0 << 4 << false << QString() << QString();
    // A link-coloured blank ends the backward scan: the first window then
    // takes the plain character after it, a link window nothing.
    QTest::newRow("after a link-coloured blank") << u"zw"_s << 0 << 0 << false << u"z.rtf"_s << u"zw"_s;
    QTest::newRow("after a link-coloured blank, link window") << u"zw"_s << 0 << 0 << true << u".rtf"_s << u"zw"_s;
}

void TestExplanationCore::linkWordAtEdges()
{
    QFETCH(QString, at);
    QFETCH(int, offset);
    QFETCH(int, selection);
    QFETCH(bool, linkWindow);
    QFETCH(QString, name);
    QFETCH(QString, wordStart);

    // The paragraph before "start" ends in a link word too, so the scans
    // must stop at the paragraph break from both sides.
    QTextDocument doc;
    // Colour 1 is red 128, the link colour. There are three paragraphs, plus a last one where a
    // link run "y " ending in a blank comes right before plain "zw".
    QVERIFY(readRtf(R"({\rtf1{\colortbl;\red128\green0\blue0;}{\cf1 top} and {\cf1 end}\par )"
                    R"({\cf1 start} mid {\cf1 one} {\cf1 two},{\cf1 three}\par )"
                    R"({\cf1 q}\par x{\cf1 y }zw})",
                    doc));
    QVERIFY(find(doc, at) >= 0);
    const int caret = find(doc, at) + offset;
    const auto word = FindLinkWord(doc, caret, caret + selection, linkWindow ? LinkScan::LinkWindow : LinkScan::FirstWindow);
    if (name.isEmpty()) {
        QVERIFY(!word);
        return;
    }
    QVERIFY(word);
    QCOMPARE(word->name, name);
    // The expected start is the offset of wordStart's first occurrence. Each link word here occurs
    // first where it is meant.
    QCOMPARE(word->start, find(doc, wordStart));
}

// The rows expect a hit only when the colour shows both on the row from -20 to +20 around the
// pointer and on the column from 0 to 20 below it; the pointer's own pixel lies on both. Row-only,
// column-only, out-of-range and above-pointer rows miss. Red 136 (128 + 8) still matches, red 119
// (128 - 9) does not, green 1 does not, and -1 never does.
void TestExplanationCore::probes_data()
{
    QTest::addColumn<QList<QPoint>>("lit"); // offsets from the pointer that show `colour`
    QTest::addColumn<int>("colour");
    QTest::addColumn<bool>("hit");

    const int ref = kLinkColour;
    QTest::newRow("the pointer's own pixel") << QList<QPoint>{{0, 0}} << ref << true;
    QTest::newRow("far ends of both probes") << QList<QPoint>{{-20, 0}, {0, 20}} << ref << true;
    QTest::newRow("right end and below") << QList<QPoint>{{20, 0}, {0, 5}} << ref << true;
    QTest::newRow("row only") << QList<QPoint>{{5, 0}} << ref << false;
    QTest::newRow("column only") << QList<QPoint>{{0, 7}} << ref << false;
    QTest::newRow("beyond the row") << QList<QPoint>{{-21, 0}, {0, 5}} << ref << false;
    QTest::newRow("beyond the column") << QList<QPoint>{{3, 0}, {0, 21}} << ref << false;
    QTest::newRow("above the pointer") << QList<QPoint>{{3, 0}, {0, -1}} << ref << false;
    QTest::newRow("within 8") << QList<QPoint>{{0, 0}} << ref + 8 << true;
    QTest::newRow("off by 9") << QList<QPoint>{{0, 0}} << ref - 9 << false;
    QTest::newRow("a trace of green") << QList<QPoint>{{0, 0}} << packedColour(128, 1, 0) << false;
    QTest::newRow("unreadable") << QList<QPoint>{{0, 0}} << -1 << false;
}

void TestExplanationCore::probes()
{
    QFETCH(QList<QPoint>, lit);
    QFETCH(int, colour);
    QFETCH(bool, hit);

    // The pointer sits away from the origin, so probe offsets that go negative still give positive
    // coordinates.
    const QPoint pointer(100, 50);
    // Every pixel not listed in lit reads as white, so only the listed offsets can match.
    const auto pixelAt = [&](int x, int y) {
        return lit.contains(QPoint(x, y) - pointer) ? colour : packedColour(255, 255, 255);
    };
    QCOMPARE(linkPixelsAround(pixelAt, pointer.x(), pointer.y(), kLinkColour), hit);
}

// Colours pack red into the low byte and blue into the high one: 0x12, 0x34, 0x56 gives 0x563412,
// and the link colour 0x800000 packs to 128. The probePixel results match the first argument
// divided by the second and rounded to the nearest integer: 250/15 is about 16.67, giving 17, and
// 170/15 is about 11.33, giving 11.
void TestExplanationCore::probePixelRounding()
{
    QCOMPARE(kLinkColour, 128);
    QCOMPARE(colourFromPacked(kLinkColour), QColor(0x80, 0, 0));
    QCOMPARE(packedColour(QColor(0x12, 0x34, 0x56)), 0x563412);
    QCOMPARE(probePixel(250, 15), 17);
    QCOMPARE(probePixel(170, 15), 11);
    QCOMPARE(probePixel(22.5, 15), 2); // 1.5 goes up to the even 2
    QCOMPARE(probePixel(37.5, 15), 2); // 2.5 goes down to the even 2
}

// A cursor with no selection must give no passage. A selection found in the text must give a
// passage that holds exactly the selected characters.
void TestExplanationCore::printedPassage()
{
    QTextDocument doc;
    QVERIFY(readRtf(fixture(u"gaikaku.rtf"_s), doc));
    QTextCursor cursor(&doc);
    QVERIFY(!selectedPassage(doc, cursor));
    cursor = doc.find(u"となり合わない"_s);
    const auto passage = selectedPassage(doc, cursor);
    QVERIFY(passage);
    QCOMPARE(passage->toPlainText(), u"となり合わない"_s);
}

// Creating the first path on disk must make the next call choose another name that does not exist
// yet.
void TestExplanationCore::pdfPathIsFree()
{
    QTemporaryDir dir;
    const QString first = freePdfPath(dir.path());
    QVERIFY(first.endsWith(u".pdf"_s));
    touch(first);
    const QString second = freePdfPath(dir.path());
    QVERIFY(second != first);
    QVERIFY(!QFileInfo::exists(second));
}

void TestExplanationCore::bundledCourseHoldsTogether()
{
    // Every document of the course reads, every name of the table has its
    // document, and every link word, clicked or dragged over, leads to a document.
    const QString content = QStringLiteral(TESMAL_SOURCE_DIR "/content");
    const auto lines = readDataFile(content + u"/data/QelData2.dat"_s);
    QVERIFY(lines);
    auto table = std::make_unique<ExplanationNameTable>();
    // Each data line must carry exactly two fields, name then file, and the lines must fit the
    // table's capacity.
    QVERIFY(lines->size() <= ExplanationNameTable::kCapacity);
    for (qsizetype i = 0; i < lines->size(); ++i) {
        QCOMPARE(lines->at(i).size(), 2);
        table->Entries[i] = {lines->at(i)[0], lines->at(i)[1]};
    }
    StorageState state;
    // ContentRoot is left at its default, so every document must be found through the program
    // folder alone.
    state.ProgramFolder = content;
    // One recorder is shared by every check, so the final assertion proves that no look-up in the
    // whole run showed a notice.
    ScriptedDialogs dialogs;
    for (qsizetype i = 0; i < lines->size(); ++i)
        QVERIFY2(!ResolveExplanationPath(state, *table, dialogs, table->Entries[i].Name).isEmpty(),
                 qPrintable(table->Entries[i].Name));

    const QStringList documents = QDir(content + u"/Qelfile"_s).entryList({u"*.rtf"_s}, QDir::Files);
    QVERIFY(!documents.isEmpty());
    for (const QString &file : documents) {
        QTextDocument doc;
        QFile source(content + u"/Qelfile/"_s + file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QVERIFY2(readRtf(source.readAll(), doc), qPrintable(file));
        QVERIFY2(!LookUpExplanationName(*table, file).isEmpty(), qPrintable(file));
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Link runs are picked by their exact foreground colour. Each fragment has one
                // format, and the test expects each link-coloured fragment to be exactly one link
                // word.
                if (fragment.charFormat().foreground().color() != QColor(0x80, 0, 0))
                    continue;
                // The click lands one character into the fragment. For a one-character word that
                // is just after it, which the earlier rows also count as a hit.
                const int inside = fragment.position() + 1;
                const auto word = FindLinkWord(doc, inside, inside, LinkScan::LinkWindow);
                QVERIFY(word);
                QCOMPARE(word->name, fragment.text() + u".rtf"_s);
                QVERIFY2(!ResolveExplanationPath(state, *table, dialogs, word->name).isEmpty(), qPrintable(word->name));
                // Dragging over the whole fragment with the first window must give the same name
                // as clicking inside it.
                const auto dragged = FindLinkWord(doc, fragment.position(), fragment.position() + fragment.length(),
                                                  LinkScan::FirstWindow);
                QVERIFY(dragged);
                QCOMPARE(dragged->name, word->name);
            }
        }
    }
    QVERIFY(dialogs.shown().isEmpty());
}

// QTEST_MAIN supplies main and runs the private slots in declaration order. The .moc include after
// it is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestExplanationCore)
#include "tst_explanationcore.moc"
