/*
 * Tests for `readRtf`, which fills a `QTextDocument` from RTF bytes and returns false for input it
 * refuses. Most slots are data-driven: each `_data` slot builds RTF rows, and the matching slot
 * reads them into a fresh document and compares the plain text, one character's format, table
 * shapes, images or the return value. The helpers in the anonymous namespace inspect the resulting
 * document: the character format at a position, frames as a shape string, block texts in a range,
 * and every image format. Several tests pass an `RtfReadOptions` with small limits, so that depth,
 * picture, block and byte limits can be crossed with short inputs.
 */
#include "explain/rtfreader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// A document as a Japanese word processor writes it: CP932, one Japanese
// face, the link colour as colour 1 and blue as colour 2.
QByteArray doc932(const QByteArray &body)
{
    // The font table gives f0 charset 128 and f1 charset 0, so rows can switch between a
    // double-byte and a single-byte code page by font; `\fs21` makes the default size 10.5 points,
    // and colour 0 is left empty so `\cf0` means automatic.
    return QByteArray(R"({\rtf1\ansi\ansicpg932\deff0{\fonttbl{\f0\fnil\fcharset128 \'82\'6c\'82\'72 \'96\'be\'92\'a9;})"
                      R"({\f1\froman\fcharset0 Times New Roman;}})"
                      R"({\colortbl;\red128\green0\blue0;\red0\green0\blue255;}\f0\fs21 )")
        + body + "}";
}

// Returns the format of the fragment holding `pos`, or a default format when no fragment contains
// it, for example a position that falls on a block's end.
QTextCharFormat formatOfChar(const QTextDocument &doc, int pos)
{
    const QTextBlock block = doc.findBlock(pos);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Fragments are contiguous runs of one format, so the first fragment that contains `pos`
        // is the only one.
        if (fragment.contains(pos))
            return fragment.charFormat();
    }
    return {};
}

// Reports an absent brush property as "auto" rather than a colour, so tests can tell "no colour
// set" apart from an explicit black.
QString colourName(const QTextCharFormat &format, QTextFormat::Property property)
{
    if (!format.hasProperty(property))
        return u"auto"_s;
    // QColor::name() gives lowercase "#rrggbb", which is the form the expected strings use.
    return format.brushProperty(property).color().name();
}

// Encodes a uniformly filled image as PNG in memory, giving picture data whose decoded size and
// first pixel the tests can check.
QByteArray pngBytes(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Loads a file from the source tree's fixtures directory, using the `TESMAL_SOURCE_DIR` macro set
// at build time.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(TESMAL_SOURCE_DIR "/explain/tests/fixtures/") + QString::fromLatin1(name));
    // qFatal aborts the whole test run, so a missing fixture cannot be mistaken for an empty
    // document.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// The frames of a document as "rowsxcolumns", nested tables in braces:
// "1x2{2x2}" is a one-row table with a two-by-two table inside.
QString shape(const QTextFrame *frame)
{
    // Only direct children are listed here; deeper frames come from the recursive call and are
    // wrapped in braces after their parent.
    QStringList parts;
    for (const QTextFrame *child : frame->childFrames()) {
        const auto *table = qobject_cast<const QTextTable *>(child);
        // A non-table frame appears as "frame", so an unexpected frame still changes the string
        // and fails the comparison.
        QString part = table ? u"%1x%2"_s.arg(table->rows()).arg(table->columns()) : u"frame"_s;
        if (!child->childFrames().isEmpty())
            part += u'{' + shape(child) + u'}';
        parts << part;
    }
    return parts.join(u' ');
}

// Searches only the direct children of `frame`, so `firstTable(outer)` finds a table nested inside
// the outer table and never one further down.
QTextTable *firstTable(const QTextFrame *frame)
{
    for (QTextFrame *child : frame->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(child))
            return table;
    return nullptr;
}

// The texts of the blocks from `first` to `last`, tables included, one
// entry per block.
QStringList blockTexts(const QTextDocument &doc, int first, int last)
{
    QStringList texts;
    // Starts at the block containing `first` and keeps every block that begins at or before
    // `last`, following `next()` so blocks inside table cells are included in document order.
    for (QTextBlock block = doc.findBlock(first); block.isValid() && block.position() <= last; block = block.next())
        texts << block.text();
    return texts;
}

// Collects every image character format in document order, including images inside tables, so a
// test can count pictures and check their names and sizes.
QList<QTextImageFormat> images(const QTextDocument &doc)
{
    QList<QTextImageFormat> result;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                result << it.fragment().charFormat().toImageFormat();
    return result;
}

} // namespace

// The `_data` slots feed the slot of the same name; QTest runs that slot once per row.
class TestRtfReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void characterFormats();
    void paragraphFormats();
    void table();
    void tables_data();
    void tables();
    void nestedTable();
    void codePages_data();
    void codePages();
    void footnotes();
    void pictures_data();
    void pictures();
    void limits_data();
    void limits();
    void pictureBudget();
    void refusesWhatIsNotRtf();
    void bounds_data();
    void bounds();
};

void TestRtfReader::read_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");          // character whose format is checked, -1 for none
    QTest::addColumn<QString>("colour");   // its text colour, "auto" when none is set
    QTest::addColumn<QString>("background");
    QTest::addColumn<int>("bold");         // 1, 0, or -1 for no check

    // `any` is a null string, so `isEmpty()` in `read()` is true for it and the colour or
    // background check is skipped.
    const QString any;
    // Text and code pages.
    QTest::newRow("ascii") << QByteArray(R"({\rtf1\ansi Hello, world})") << u"Hello, world"_s << -1 << any << any << -1;
    // In CP932 a lead byte and the trail byte after it form one character, so four escaped bytes
    // give two characters.
    QTest::newRow("cp932 pair") << doc932(R"(\'82\'a0\'82\'a2)") << u"あい"_s << -1 << any << any << -1;
    // A pair is still joined across a group boundary: the lead byte waits while the group closes.
    QTest::newRow("pair split by a group") << doc932(R"(\'82{\'a0}x)") << u"あx"_s << -1 << any << any << -1;
    // The character takes the format of the group holding its trail byte, so position 0 is bold
    // even though the lead byte came before `\b`.
    QTest::newRow("pair split into two groups") << doc932(R"({\'82}{\b\'a0})") << u"あ"_s << 0 << any << any << 1;
    // A trail byte can be written as a plain letter instead of an escape; it still completes the
    // pair.
    QTest::newRow("trail byte as a letter") << doc932(R"(\'83A\'83C)") << u"アイ"_s << -1 << any << any << -1;
    // Trail byte 0x5C is the backslash, so in raw form it is written `\\`; the reader must pair it
    // with the lead byte and not treat it as a control.
    QTest::newRow("trail 5C escaped") << doc932(R"(\'83\\\'95\\)") << u"ソ表"_s << -1 << any << any << -1;
    QTest::newRow("trail 5C as hex") << doc932(R"(\'83\'5c\'95\'5c)") << u"ソ表"_s << -1 << any << any << -1;
    QTest::newRow("trail 7B 7D escaped") << doc932(R"(\'83\{\'83\})") << u"ボマ"_s << -1 << any << any << -1;
    // Raw lead bytes followed by an unescaped `\`, `{` or `}` must take that byte as the trail
    // byte, so none of them starts a control word or a group; the `\b` after them still applies,
    // making "b" at position 3 bold.
    QTest::newRow("raw bytes, trail 5C 7B 7D")
        << doc932("\x95\\\x83{\x83}" R"(\b b)") << u"表ボマb"_s << 3 << any << any << 1;
    QTest::newRow("NEC row 13") << doc932(R"(\'87\'40\'87\'54\'87\'82\'87\'8a)") << u"①Ⅰ№㈱"_s << -1 << any << any << -1;
    QTest::newRow("wave dash and backslash") << doc932(R"(\'81\'60\'81\'5f\'81\'61\'81\'7c)") << u"～＼∥－"_s << -1 << any << any << -1;
    // Switching to f1 (charset 0) decodes `\'e9` as a single-byte character, and the next pair,
    // back under the default font, is decoded as CP932 again.
    QTest::newRow("font charset 0 beside 932") << doc932(R"({\f1\'e9}\'82\'a0)") << u"éあ"_s << -1 << any << any << -1;
    // `\cpg` inside the group wins over the f0 font's charset 128 for the escaped byte.
    QTest::newRow("cpg overrides the charset") << doc932(R"({\cpg1252\'e9})") << u"é"_s << -1 << any << any << -1;
    QTest::newRow("ansicpg when the font has no charset")
        << QByteArray(R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0 Plain;}}\f0\'82\'a0})") << u"あ"_s << -1 << any << any << -1;
    QTest::newRow("no font at all") << QByteArray(R"({\rtf1\ansi\ansicpg932 \'82\'a0})") << u"あ"_s << -1 << any << any << -1;
    // A byte that starts no valid CP932 pair becomes U+FFFD, and the byte after it is read alone,
    // giving '@'.
    QTest::newRow("byte outside CP932") << doc932(R"(\'85\'40\'82\'a0)") << u"\uFFFD@あ"_s << -1 << any << any << -1;
    // A lead byte with no trail before `\par` becomes U+FFFD and the paragraph break still takes
    // effect.
    QTest::newRow("lead byte left alone") << doc932(R"(\'82\par x)") << u"\uFFFD\nx"_s << -1 << any << any << -1;

    // Unicode.
    QTest::newRow("u with fallback") << doc932(R"(A\u12354?B)") << u"AあB"_s << -1 << any << any << -1;
    QTest::newRow("only one blank after u") << doc932(R"(A\u12354 ? B)") << u"Aあ B"_s << -1 << any << any << -1;
    QTest::newRow("uc2 counts escaped bytes") << doc932(R"({\uc2\u12354\'82\'a0}x)") << u"あx"_s << -1 << any << any << -1;
    QTest::newRow("uc scoped to its group") << doc932(R"(\uc2{\uc1\u12354?}\u12356\'82\'a2)") << u"あい"_s << -1 << any << any << -1;
    QTest::newRow("uc inherited by an inner group") << doc932(R"(\uc2{\u12354\'82\'a0}x)") << u"あx"_s << -1 << any << any << -1;
    QTest::newRow("uc0") << doc932(R"(\uc0\u12354\'82\'a2)") << u"あい"_s << -1 << any << any << -1;
    // Fallback skipping stops at a group end even when fewer than three characters were skipped,
    // so "x" is kept.
    QTest::newRow("skip ends at a brace") << doc932(R"(\uc3{\u12354?}x)") << u"あx"_s << -1 << any << any << -1;
    // A negative parameter is taken modulo 65536: -233 + 65536 = 65303, that is U+FF17, the
    // full-width digit seven.
    QTest::newRow("negative u") << doc932(R"(\u-233?)") << u"７"_s << -1 << any << any << -1;
    // -10179 + 65536 = 0xD83D and -8704 + 65536 = 0xDE00, a high and a low surrogate that join
    // into U+1F600.
    QTest::newRow("surrogate pair") << doc932(R"(\u-10179?\u-8704?)") << u"\U0001F600"_s << -1 << any << any << -1;
    // A high surrogate followed by no low surrogate becomes U+FFFD and the next character is kept.
    QTest::newRow("lone high surrogate") << doc932(R"(\u-10179?A)") << u"\uFFFDA"_s << -1 << any << any << -1;

    // Colours and weight.
    QTest::newRow("link colour exact") << doc932(R"(a{\cf1 link}b)") << u"alinkb"_s << 1 << u"#800000"_s << any << -1;
    // Position 5 is the "b" after the group, where `\cf1` no longer applies.
    QTest::newRow("colour ends with its group") << doc932(R"(a{\cf1 link}b)") << u"alinkb"_s << 5 << u"auto"_s << any << -1;
    // Position 1 is "b", set after `\cf0`; index 0 clears the colour instead of choosing the empty
    // table entry.
    QTest::newRow("cf0 is automatic") << doc932(R"(\cf2 a\cf0 b)") << u"ab"_s << 1 << u"auto"_s << any << -1;
    QTest::newRow("japanese link word") << doc932(R"(\'82\'a0{\cf1\'8a\'70\'93\'78}\'82\'a2)") << u"あ角度い"_s << 2 << u"#800000"_s << any << -1;
    QTest::newRow("background cb") << doc932(R"({\cb2 x})") << u"x"_s << 0 << u"auto"_s << u"#0000ff"_s << -1;
    QTest::newRow("background highlight") << doc932(R"({\highlight1 x})") << u"x"_s << 0 << u"auto"_s << u"#800000"_s << -1;
    QTest::newRow("bold run") << doc932(R"(a\b b\b0 c)") << u"abc"_s << 1 << any << any << 1;
    QTest::newRow("bold off") << doc932(R"(a\b b\b0 c)") << u"abc"_s << 2 << any << any << 0;
    // `\plain` clears both bold and colour, so "b" has neither.
    QTest::newRow("plain resets") << doc932(R"(\b\cf1 a\plain b)") << u"ab"_s << 1 << u"auto"_s << any << 0;

    // Structure.
    QTest::newRow("paragraphs") << doc932(R"(a\par b\par)") << u"a\nb"_s << -1 << any << any << -1;
    QTest::newRow("empty paragraph kept") << doc932(R"(a\par\par b)") << u"a\n\nb"_s << -1 << any << any << -1;
    QTest::newRow("line and tab") << doc932(R"(a\line b\tab c)") << u"a\nb\tc"_s << -1 << any << any << -1;
    QTest::newRow("symbols") << doc932(R"(\emdash\bullet\ldblquote\~)") << u"—•“ "_s << -1 << any << any << -1;
    QTest::newRow("line ends in the file are not text") << doc932("a\r\nb") << u"ab"_s << -1 << any << any << -1;
    // A backslash followed by a newline counts as `\par`, whereas bare line ends in the file are
    // ignored, as the row before shows.
    QTest::newRow("backslash line end is a paragraph") << doc932("a\\\nb") << u"a\nb"_s << -1 << any << any << -1;
    QTest::newRow("field result shown")
        << doc932(R"({\field{\*\fldinst {HYPERLINK "http://example.com/"}}{\fldrslt {\cf2 here}}})") << u"here"_s
        << 0 << u"#0000ff"_s << any << -1;
    QTest::newRow("field instruction unstarred") << doc932(R"({\field{\fldinst PAGE}{\fldrslt 3}})") << u"3"_s << -1 << any << any << -1;
    QTest::newRow("starred destinations")
        << doc932(R"({\*\generator Writer {\b 1.0};}{\*\unknown {a {b}} c}x{\*\bkmkstart k}y)") << u"xy"_s << -1 << any << any << -1;
    QTest::newRow("known destinations")
        << doc932(R"({\stylesheet{\s1 Heading;}}{\info{\title T}{\author A}}{\header H}x{\footer F}y)") << u"xy"_s << -1 << any << any << -1;
    QTest::newRow("unknown word is no destination") << doc932(R"({\madeup a}b)") << u"ab"_s << -1 << any << any << -1;
    // `\listtext` is kept as visible text, so the bullet and tab appear before the item.
    QTest::newRow("list text shown") << doc932(R"({\listtext\pard\plain \'81\'45\tab}item)") << u"・\titem"_s << -1 << any << any << -1;
    QTest::newRow("hidden text") << doc932(R"(a{\v hidden}b)") << u"ab"_s << -1 << any << any << -1;
    // Reading stops at the brace that closes the outer group; the trailing "b" and the second
    // `{\rtf1 c}` are ignored.
    QTest::newRow("nothing after the last brace") << QByteArray(R"({\rtf1 a}b{\rtf1 c})") << u"a"_s << -1 << any << any << -1;
    // `\bin3` skips the three raw bytes after its delimiting space, `{}\`, so the following "b" is
    // text rather than `\b` and is not bold.
    QTest::newRow("bin outside a picture") << doc932("a\\bin3 {}\\b") << u"ab"_s << 1 << any << any << 0;

    // Broken input: each must end and show what it can.
    QTest::newRow("unclosed groups") << QByteArray(R"({\rtf1 abc{\b def{\i)") << u"abcdef"_s << 4 << any << any << 1;
    // Unmatched closing braces end the document at the first brace that closes the outer group, so
    // "def" is dropped.
    QTest::newRow("extra closing braces") << QByteArray(R"({\rtf1 abc}}}def)") << u"abc"_s << -1 << any << any << -1;
    QTest::newRow("cut in an escape") << QByteArray(R"({\rtf1 abc\'8)") << u"abc"_s << -1 << any << any << -1;
    QTest::newRow("cut after a backslash") << QByteArray("{\\rtf1 abc\\") << u"abc"_s << -1 << any << any << -1;
    QTest::newRow("invalid hex") << QByteArray(R"({\rtf1 a\'zzb\'4g})") << u"azzbg"_s << -1 << any << any << -1;
    // A `\bin` count larger than the remaining input ends reading without taking the rest as text.
    QTest::newRow("bin longer than the file") << QByteArray(R"({\rtf1 a\bin99999 xyz)") << u"a"_s << -1 << any << any << -1;
    QTest::newRow("huge parameters") << QByteArray(R"({\rtf1 \fs99999999999999999\cf-99999999999 \u99999999999 a})")
                                     << u"\uFFFD"_s << -1 << any << any << -1;
    // A control word of 5000 letters is dropped as a whole and none of its letters become text.
    QTest::newRow("over-long word") << QByteArray("{\\rtf1 " + QByteArray(5000, 'x').prepend('\\') + " a}") << u"a"_s << -1 << any << any << -1;
    QTest::newRow("deep nesting") << (QByteArray("{\\rtf1 a") + QByteArray(100000, '{') + "b" + QByteArray(100000, '}') + "c}")
                                  << u"abc"_s << -1 << any << any << -1;
    // Groups that are never closed still keep their formats: "b" at position 1 is bold.
    QTest::newRow("deep nesting left open") << (QByteArray("{\\rtf1 a") + QByteArray(100000, '{') + "\\b b")
                                            << u"ab"_s << 1 << any << any << 1;
    // An index beyond the colour table leaves the colour automatic.
    QTest::newRow("colour index out of range") << doc932(R"({\cf99 x})") << u"x"_s << 0 << u"auto"_s << any << -1;
}

void TestRtfReader::read()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(QString, colour);
    QFETCH(QString, background);
    QFETCH(int, bold);

    QTextDocument doc;
    // Every row must be accepted; the rows of broken input check that the reader recovers and
    // keeps the text it could read.
    QVERIFY(readRtf(rtf, doc));
    QCOMPARE(doc.toPlainText(), text);
    // Rows with pos -1 only check the text.
    if (pos < 0)
        return;
    const QTextCharFormat format = formatOfChar(doc, pos);
    if (!colour.isEmpty())
        QCOMPARE(colourName(format, QTextFormat::ForegroundBrush), colour);
    if (!background.isEmpty())
        QCOMPARE(colourName(format, QTextFormat::BackgroundBrush), background);
    if (bold >= 0)
        QCOMPARE(format.fontWeight() == QFont::Bold, bold == 1);
}

void TestRtfReader::characterFormats()
{
    QTextDocument doc;
    // Each group applies one character property to one letter, so positions 0 to 7 map to "a" to
    // "h".
    QVERIFY(readRtf(doc932(R"(a{\i b}{\ul c\ulnone d}{\strike e}{\fs40 f}{\super g}{\f1 h})"), doc));
    QCOMPARE(doc.toPlainText(), u"abcdefgh"_s);
    QCOMPARE(formatOfChar(doc, 0).fontFamilies().toStringList(), QStringList{u"ＭＳ 明朝"_s});
    // `\fs` counts half-points: 21 gives 10.5.
    QCOMPARE(formatOfChar(doc, 0).fontPointSize(), 10.5);
    QVERIFY(!formatOfChar(doc, 0).fontItalic());
    QVERIFY(formatOfChar(doc, 1).fontItalic());
    QVERIFY(formatOfChar(doc, 2).fontUnderline());
    QVERIFY(!formatOfChar(doc, 3).fontUnderline());
    QVERIFY(formatOfChar(doc, 4).fontStrikeOut());
    // 40 half-points give 20 points.
    QCOMPARE(formatOfChar(doc, 5).fontPointSize(), 20.0);
    QCOMPARE(formatOfChar(doc, 6).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QCOMPARE(formatOfChar(doc, 7).fontFamilies().toStringList(), QStringList{u"Times New Roman"_s});

    // With `unsmoothedColour` set, only text whose colour equals it (colour 1, 128/0/0) gets
    // `NoAntialias`; colour 2 and automatic text get no style strategy at all.
    RtfReadOptions options;
    options.unsmoothedColour = QColor(128, 0, 0);
    // Reading into the same document again replaces its content, so the positions start from this
    // input.
    QVERIFY(readRtf(doc932(R"(a{\cf1 b}{\cf2 c})"), doc, options));
    QVERIFY(!formatOfChar(doc, 0).hasProperty(QTextFormat::FontStyleStrategy));
    QCOMPARE(formatOfChar(doc, 1).fontStyleStrategy(), QFont::NoAntialias);
    QVERIFY(!formatOfChar(doc, 2).hasProperty(QTextFormat::FontStyleStrategy));
}

void TestRtfReader::paragraphFormats()
{
    QTextDocument doc;
    // Paragraph lengths are in twips, converted at 15 twips per pixel: `\li720` is 48, `\ri300`
    // 20, `\fi-360` -24, `\sb150` 10 and `\sa300` 20.
    QVERIFY(readRtf(doc932(R"(\qc a\par\pard\qr\li720\ri300\fi-360\sb150\sa300 b\par\pard\qj c)"), doc));
    QCOMPARE(doc.blockCount(), 3);
    const QTextBlockFormat first = doc.findBlockByNumber(0).blockFormat();
    const QTextBlockFormat second = doc.findBlockByNumber(1).blockFormat();
    const QTextBlockFormat third = doc.findBlockByNumber(2).blockFormat();
    QCOMPARE(first.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(second.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(second.leftMargin(), 48.0);
    QCOMPARE(second.rightMargin(), 20.0);
    QCOMPARE(second.textIndent(), -24.0);
    QCOMPARE(second.topMargin(), 10.0);
    QCOMPARE(second.bottomMargin(), 20.0);
    QCOMPARE(third.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    // `\pard` before the third paragraph resets the indents set for the second, so its left margin
    // is back to 0.
    QCOMPARE(third.leftMargin(), 0.0);
}

void TestRtfReader::table()
{
    QTextDocument doc;
    // The first cell contains a two-byte CP932 character whose trail byte is 0x5C, and the second
    // cell holds two paragraphs.
    QVERIFY(readRtf(doc932(R"(before\par)"
                           R"(\trowd\cellx1500\cellx4500\pard\intbl \'95\'5c\cell {\cf1 b}\par b2\cell\row)"
                           R"(\trowd\cellx1500\cellx4500\pard\intbl c\cell d\cell\row)"
                           R"(\pard after)"),
                    doc));
    QTextTable *table = nullptr;
    for (QTextFrame *frame : doc.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable *>(frame)))
            break;
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    // Selects from a cell's first to its last position, so the text of several paragraphs is
    // joined by U+2029.
    const auto cellText = [&](int row, int column) {
        QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
        cursor.setPosition(table->cellAt(row, column).lastPosition(), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    };
    QCOMPARE(cellText(0, 0), u"表"_s);
    QCOMPARE(cellText(0, 1), u"b\u2029b2"_s);
    QCOMPARE(cellText(1, 0), u"c"_s);
    QCOMPARE(cellText(1, 1), u"d"_s);
    QCOMPARE(colourName(formatOfChar(doc, table->cellAt(0, 1).firstPosition()), QTextFormat::ForegroundBrush), u"#800000"_s);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    // `\cellx` gives right edges in twips: 1500 / 15 = 100 for the first column and (4500 - 1500)
    // / 15 = 200 for the second.
    QCOMPARE(widths.at(0).rawValue(), 100.0);
    QCOMPARE(widths.at(1).rawValue(), 200.0);
    QVERIFY(doc.toPlainText().startsWith(u"before\n"_s));
    QVERIFY(doc.toPlainText().endsWith(u"\nafter"_s));
}

void TestRtfReader::tables_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("text");

    // A table is always preceded by a block of its own frame, so a table at
    // the start of the document or of a cell brings an empty line.
    const QByteArray twoCells = R"(\trowd\cellx1000\cellx2000\pard\intbl a\cell b\cell\row)";
    QByteArray many;
    QString manyText;
    // Each row of 300 is "n" and "x" in two cells, so the expected text holds one line per cell in
    // row order.
    for (int row = 0; row < 300; ++row) {
        many += R"(\trowd\cellx1000\cellx2000\pard\intbl )" + QByteArray::number(row) + R"(\cell x\cell\row)";
        manyText += QString::number(row) + u"\nx\n"_s;
    }
    QTest::newRow("rows in order") << doc932("t\\par" + many + "\\pard u") << u"300x2"_s << u"t\n"_s + manyText + u"u"_s;
    // Long tables are laid out with separate cell borders; nothing else changes.
    QByteArray longer;
    QString longerText;
    for (int row = 0; row < 600; ++row) {
        longer += R"(\trowd\cellx1000\cellx2000\pard\intbl )" + QByteArray::number(row) + R"(\cell x\cell\row)";
        longerText += QString::number(row) + u"\nx\n"_s;
    }
    // 600 rows trigger the long-table layout; shape and text must be the same as for the shorter
    // table.
    QTest::newRow("rows in order, a long table") << doc932("t\\par" + longer + "\\pard u") << u"600x2"_s
                                                 << u"t\n"_s + longerText + u"u"_s;
    // A later row with more cells widens the whole table to three columns; the leading empty line
    // is the table's own block.
    QTest::newRow("a wider later row") << doc932(twoCells + R"(\trowd\cellx1000\cellx2000\cellx3000\pard\intbl c\cell d\cell e\cell\row)")
                                       << u"2x3"_s << u"\na\nb\n\nc\nd\ne\n"_s;
    QTest::newRow("table ends the document") << doc932("x\\par" + twoCells) << u"1x2"_s << u"x\na\nb\n"_s;
    QTest::newRow("two tables") << doc932(twoCells + "\\pard between\\par" + twoCells) << u"1x2 1x2"_s
                                << u"\na\nb\nbetween\na\nb\n"_s;
    QTest::newRow("paragraphs in a cell") << doc932(R"(\trowd\cellx1000\pard\intbl a\par b\par\cell\row)") << u"1x1"_s
                                          << u"\na\nb\n\n"_s;
    // Nested cells with no `\nesttableprops` still form an inner 1x2 table inside the outer cell.
    QTest::newRow("nested without its properties")
        << doc932(R"(\pard\intbl\itap2 a\nestcell b\nestcell\nestrow\pard\intbl\itap1 c\cell\row)") << u"1x1{1x2}"_s
        << u"\n\na\nb\nc\n"_s;
    QTest::newRow("three levels")
        << doc932(R"(\pard\intbl\itap3 deep\nestcell{\*\nesttableprops\trowd\cellx500\nestrow})"
                  R"(\pard\intbl\itap2 mid\nestcell{\*\nesttableprops\trowd\cellx900\nestrow})"
                  R"(\pard\intbl\itap1 top\cell\row\pard after)")
        << u"1x1{1x1{1x1}}"_s << u"\n\n\ndeep\nmid\ntop\nafter"_s;
    // `\itap99` is clamped to the deepest allowed level, 16 tables here, each bringing its leading
    // empty line, so 16 newlines come before "a" and 16 before "b".
    QTest::newRow("nesting over the limit reads at the deepest")
        << doc932(R"(\pard\intbl\itap99 a\nestcell\nestrow\pard b)") << u"1x1{1x1{1x1{1x1{1x1{1x1{1x1{1x1{1x1{1x1{1x1{1x1{1x1{1x1{1x1{1x1}}}}}}}}}}}}}}}"_s
        << QString(16, u'\n') + u"a"_s + QString(16, u'\n') + u"b"_s;
}

void TestRtfReader::tables()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shape);
    QFETCH(QString, text);

    QTextDocument doc;
    QVERIFY(readRtf(rtf, doc));
    QCOMPARE(::shape(doc.rootFrame()), shape);
    QCOMPARE(doc.toPlainText(), text);
}

void TestRtfReader::nestedTable()
{
    QTextDocument doc;
    // The fixture contains a 1x2 table whose first cell holds a 2x2 table between two paragraphs.
    QVERIFY(readRtf(fixture("nested-table.rtf"), doc));
    QCOMPARE(shape(doc.rootFrame()), u"1x2{2x2}"_s);
    QTextTable *outer = firstTable(doc.rootFrame());
    QTextTable *inner = firstTable(outer);
    const QTextTableCell outerA = outer->cellAt(0, 0);
    // The inner table sits in the first outer cell, between its paragraphs.
    QVERIFY(inner->firstPosition() > outerA.firstPosition());
    QVERIFY(inner->lastPosition() < outerA.lastPosition());
    // Looking up the cell at the inner table's first position confirms it lies inside outer cell
    // (0, 0).
    QCOMPARE(outer->cellAt(inner->firstPosition()), outerA);
    QCOMPARE(blockTexts(doc, outerA.firstPosition(), inner->firstPosition() - 1), QStringList{u"Outer A"_s});
    QCOMPARE(blockTexts(doc, inner->lastPosition() + 1, outerA.lastPosition()), QStringList{u"Level two after"_s});
    const QStringList deep = {u"Deep A"_s, u"Deep B"_s, u"Deep C"_s, u"Deep D"_s};
    for (int i = 0; i < 4; ++i) {
        const QTextTableCell cell = inner->cellAt(i / 2, i % 2);
        QCOMPARE(blockTexts(doc, cell.firstPosition(), cell.lastPosition()), QStringList{deep[i]});
    }
    QCOMPARE(colourName(formatOfChar(doc, inner->cellAt(0, 1).firstPosition()), QTextFormat::ForegroundBrush), u"#800000"_s);
    QCOMPARE(blockTexts(doc, outer->cellAt(0, 1).firstPosition(), outer->cellAt(0, 1).lastPosition()), QStringList{u"Outer B"_s});
    QCOMPARE(inner->format().columnWidthConstraints().value(1).rawValue(), 100.0);
    // The fixture's first outer column is 4000 twips wide, 4000 / 15 pixels.
    QCOMPARE(outer->format().columnWidthConstraints().value(0).rawValue(), 4000.0 / 15);
    QVERIFY(doc.toPlainText().startsWith(u"Level one before\n"_s));
    QVERIFY(doc.toPlainText().endsWith(u"\nLevel one after"_s));
}

void TestRtfReader::codePages_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    const auto font = [](const QByteArray &charset, const QByteArray &body) {
        // f0 has no charset while f1 gets the row's charset, and the body is read under f1, so the
        // charset alone chooses the code page.
        return R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0 Plain;}{\f1\fcharset)" + charset + R"( Face;}}\f1 )" + body + "}";
    };
    QTest::newRow("utf-8 font, escaped and raw") << fixture("utf8-font.rtf") << u"Name: 中國, 中國 and \U0001F600"_s;
    QTest::newRow("utf-8 document") << QByteArray("{\\rtf1\\ansi\\ansicpg65001 \xe3\x81\x82\\'e3\\'81\\'84}") << u"あい"_s;
    // A UTF-8 sequence cut off by a plain byte or by `\par` becomes one U+FFFD and the
    // interrupting character is kept.
    QTest::newRow("utf-8 sequence cut short") << QByteArray(R"({\rtf1\ansi\ansicpg65001 \'e4\'b8x\'e4\par y})") << u"\uFFFDx\uFFFD\ny"_s;
    // Over-long forms, encoded surrogates and bytes above the Unicode range each decode to U+FFFD,
    // six in all, before the final ".".
    QTest::newRow("utf-8 over-long and surrogate")
        << QByteArray(R"({\rtf1\ansi\ansicpg65001 \'c0\'af\'e0\'80\'af\'ed\'a0\'80\'f5\'80.})") << u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD."_s;
    QTest::newRow("mac japanese") << fixture("mac-japanese.rtf") << u"お読みください\u301C©café"_s;
    QTest::newRow("mac japanese has no NEC row") << QByteArray(R"({\rtf1\mac\ansicpg10001 \'87\'40\'82\'a0})") << u"\uFFFD@あ"_s;
    QTest::newRow("charset 77 mac roman") << font("77", R"(\'8e\'a5)") << u"é•"_s;
    QTest::newRow("charset 79 mac korean") << font("79", R"(\'c7\'d1)") << u"한"_s;
    QTest::newRow("charset 80 mac simplified chinese") << font("80", R"(\'d6\'d0)") << u"中"_s;
    QTest::newRow("charset 81 mac traditional chinese") << font("81", R"(\'a4\'a4)") << u"中"_s;
    QTest::newRow("charset 85 mac greek") << font("85", R"(\'e1)") << u"α"_s;
    QTest::newRow("charset 89 mac cyrillic") << font("89", R"(\'df)") << u"я"_s;
    QTest::newRow("charset 129 korean") << font("129", R"(\'c7\'d1)") << u"한"_s;
    QTest::newRow("charset 134 chinese") << font("134", R"(\'d6\'d0)") << u"中"_s;
    QTest::newRow("charset 136 big5") << font("136", R"(\'a4\'a4)") << u"中"_s;
    QTest::newRow("charset 161 greek") << font("161", R"(\'e1)") << u"α"_s;
    QTest::newRow("charset 204 cyrillic") << font("204", R"(\'ff)") << u"я"_s;
    // An unknown `\ansicpg` value is decoded as code page 1252.
    QTest::newRow("unknown code page falls back to 1252") << QByteArray(R"({\rtf1\ansi\ansicpg4242 \'e9})") << u"é"_s;
}

void TestRtfReader::codePages()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    QTextDocument doc;
    QVERIFY(readRtf(rtf, doc));
    QCOMPARE(doc.toPlainText(), text);
}

void TestRtfReader::footnotes()
{
    QTextDocument doc;
    QVERIFY(readRtf(doc932(R"(a{\super\chftn}{\footnote\pard\plain{\super\chftn} Note {\b one}.\par more}b)"
                           R"({\footnote second{\footnote inner}}c\par)"),
                    doc));
    // Footnote bodies are moved to the end after an empty rule block and numbered in order; the
    // footnote nested in the second one is dropped.
    QCOMPARE(doc.toPlainText(), u"a1bc\n\n1 Note one.\nmore\n2 second"_s);
    // The mark keeps its superscript; the notes follow a rule.
    QCOMPARE(formatOfChar(doc, 1).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    const QTextBlock rule = doc.findBlockByNumber(1);
    QVERIFY(rule.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
    // Offset 7 in "1 Note one." is the "o" of "one", which was set in `\b`.
    QVERIFY(formatOfChar(doc, rule.next().position() + 7).fontWeight() == QFont::Bold);

    // Reading a new document clears the collected footnotes, so no rule or note blocks carry over.
    QVERIFY(readRtf(doc932(R"(x)"), doc));
    QCOMPARE(doc.blockCount(), 1);
}

void TestRtfReader::pictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("imageSize"); // the decoded picture; empty for the placeholder
    QTest::addColumn<QSizeF>("shownSize");

    // A 3x2 red PNG: the decoded size should be 3x2 and its first pixel red.
    const QByteArray png = pngBytes(3, 2, Qt::red);
    const QByteArray hex = png.toHex();
    // `\picwgoal` and `\pichgoal` are in twips, so 300 and 150 give a shown size of 20x10; the
    // picture itself is one U+FFFC character.
    QTest::newRow("png in hex") << doc932("a{\\pict\\pngblip\\picw3\\pich2\\picwgoal300\\pichgoal150 " + hex + "}b")
                                << u"a\uFFFCb"_s << QSize(3, 2) << QSizeF(20, 10);
    QTest::newRow("png hex with line breaks") << doc932("{\\pict\\pngblip\r\n" + hex.left(20) + "\r\n" + hex.mid(20) + "}")
                                              << u"\uFFFC"_s << QSize(3, 2) << QSizeF(3, 2);
    // `\bin` carries the PNG raw, and the scales are percentages of the pixel size: 3 at 200% is 6
    // and 2 at 50% is 1.
    QTest::newRow("png as bin") << doc932("{\\pict\\pngblip\\picscalex200\\picscaley50\\bin" + QByteArray::number(png.size()) + " " + png + "}")
                                << u"\uFFFC"_s << QSize(3, 2) << QSizeF(6, 1);
    QTest::newRow("shppict over nonshppict")
        << doc932("{\\*\\shppict{\\pict\\pngblip " + hex + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}x")
        << u"\uFFFCx"_s << QSize(3, 2) << QSizeF(3, 2);
    QTest::newRow("shape instance over its result")
        << doc932("{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + hex + "}}}{\\sp{\\sn fFilled}{\\sv 0}}}"
                  "{\\shprslt {\\pict\\wmetafile8 0102}}}x")
        << u"\uFFFCx"_s << QSize(3, 2) << QSizeF(3, 2);
    QTest::newRow("shape without picture shows its result")
        << doc932(R"({\shp{\*\shpinst{\sp{\sn shapeType}{\sv 1}}}{\shprslt fallback}})") << u"fallback"_s << QSize() << QSizeF();
    // Undecoded formats become the placeholder image, still sized from the goals: 1500 / 15 = 100
    // and 750 / 15 = 50.
    QTest::newRow("wmf is a placeholder") << doc932(R"({\pict\wmetafile8\picwgoal1500\pichgoal750 0100090000})")
                                          << u"\uFFFC"_s << QSize() << QSizeF(100, 50);
    // With no size given, a placeholder is shown at 96x96.
    QTest::newRow("emf is a placeholder") << doc932(R"({\pict\emfblip 01000000})") << u"\uFFFC"_s << QSize() << QSizeF(96, 96);
    QTest::newRow("broken png is a placeholder") << doc932(R"({\pict\pngblip 89504e470d0a1a0a0000zz}x)")
                                                 << u"\uFFFCx"_s << QSize() << QSizeF(96, 96);
    QTest::newRow("object shows its result")
        << doc932("{\\object\\objemb{\\*\\objclass Equation.3}{\\*\\objdata 0102}{\\result {\\pict\\pngblip " + hex + "}}}")
        << u"\uFFFC"_s << QSize(3, 2) << QSizeF(3, 2);
    // `chopped(1)` removes the document's closing brace, so the picture group ends with half its
    // hex data and no closing brace.
    QTest::newRow("picture cut off") << doc932("{\\pict\\pngblip " + hex.left(hex.size() / 2)).chopped(1)
                                     << u"\uFFFC"_s << QSize() << QSizeF(96, 96);
}

void TestRtfReader::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QSize, imageSize);
    QFETCH(QSizeF, shownSize);

    QTextDocument doc;
    QVERIFY(readRtf(rtf, doc));
    QCOMPARE(doc.toPlainText(), text);
    const QList<QTextImageFormat> found = images(doc);
    // Rows with an empty shown size expect no image at all.
    if (shownSize.isEmpty()) {
        QVERIFY(found.isEmpty());
        return;
    }
    QCOMPARE(found.size(), 1);
    QCOMPARE(QSizeF(found[0].width(), found[0].height()), shownSize);
    // Decoded pictures and the placeholder are both stored as image resources under the format's
    // name.
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(found[0].name()));
    QVERIFY(resource.canConvert<QImage>());
    if (imageSize.isValid()) {
        const QImage image = resource.value<QImage>();
        QCOMPARE(image.size(), imageSize);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
    } else {
        QCOMPARE(found[0].name(), u"rtfpicture:placeholder"_s);
    }
}

void TestRtfReader::limits_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decoded");

    // Its hex length fits the byte limit set in `limits()`, and 40x40 = 1600 pixels is under 100 x
    // 100.
    const QByteArray hex = pngBytes(40, 40, Qt::red).toHex();
    QTest::newRow("within the limits") << doc932("{\\pict\\pngblip " + hex + "}x") << u"\uFFFCx"_s << true;
    // Doubling the hex doubles the data to about twice the limit, so the picture is kept as a
    // placeholder.
    QTest::newRow("picture over the byte limit") << doc932("{\\pict\\pngblip " + hex + hex + "}x") << u"\uFFFCx"_s << false;
    // 200 x 200 = 40000 pixels exceeds the 10000-pixel limit.
    QTest::newRow("picture over the pixel limit") << doc932("{\\pict\\pngblip " + pngBytes(200, 200, Qt::red).toHex() + "}x")
                                                  << u"\uFFFCx"_s << false;
    // Twenty groups exceed the depth of 16; the text still appears, and with no picture only the
    // text is checked.
    QTest::newRow("nesting over the depth limit")
        << doc932("a" + QByteArray(20, '{') + "\\cf1 b" + QByteArray(20, '}') + "c") << u"abc"_s << false;
}

void TestRtfReader::limits()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(bool, decoded);

    RtfReadOptions options;
    options.maxGroupDepth = 16;
    // Ten bytes of slack over the 40x40 PNG allow that one picture but not the doubled data.
    options.maxPictureBytes = pngBytes(40, 40, Qt::red).size() + 10;
    options.maxPicturePixels = 100 * 100;
    QTextDocument doc;
    QVERIFY(readRtf(rtf, doc, options));
    QCOMPARE(doc.toPlainText(), text);
    const QList<QTextImageFormat> found = images(doc);
    // Only rows that produced an image check whether it was decoded or replaced by the
    // placeholder.
    if (!found.isEmpty())
        QCOMPARE(found[0].name() != u"rtfpicture:placeholder"_s, decoded);
}

void TestRtfReader::pictureBudget()
{
    // Three pictures of 1600 pixels against a budget of 3500: the third
    // keeps its place and size as a placeholder.
    const QByteArray picture = "{\\pict\\pngblip\\picwgoal600\\pichgoal600 " + pngBytes(40, 40, Qt::red).toHex() + "}";
    RtfReadOptions options;
    options.maxTotalPicturePixels = 3500;
    QTextDocument doc;
    // Each picture is 40 x 40 = 1600 pixels: after two the budget has 3200 used, and a third would
    // reach 4800, over 3500.
    QVERIFY(readRtf(doc932(picture + picture + "\\par" + picture), doc, options));
    const QList<QTextImageFormat> found = images(doc);
    QCOMPARE(found.size(), 3);
    QVERIFY(found[0].name() != u"rtfpicture:placeholder"_s);
    QVERIFY(found[1].name() != u"rtfpicture:placeholder"_s);
    QCOMPARE(found[2].name(), u"rtfpicture:placeholder"_s);
    // The placeholder still takes its size from the goals, 600 / 15 = 40 each way.
    QCOMPARE(QSizeF(found[2].width(), found[2].height()), QSizeF(40, 40));
}

void TestRtfReader::refusesWhatIsNotRtf()
{
    QTextDocument doc;
    doc.setPlainText(u"old"_s);
    // Text before `{\rtf` makes the input refused, and a refused read leaves the document empty
    // rather than keeping "old".
    QVERIFY(!readRtf("plain text {\\rtf1 x}", doc));
    QVERIFY(doc.isEmpty());
    QVERIFY(!readRtf({}, doc));
    // Leading whitespace, line ends included, is allowed before `{\rtf`.
    QVERIFY(readRtf("\r\n {\\rtf1 x}", doc));
    QCOMPARE(doc.toPlainText(), u"x"_s);
}

void TestRtfReader::bounds_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("read");

    const auto repeated = [](const QByteArray &piece, int count) {
        QByteArray body;
        for (int i = 0; i < count; ++i)
            body += piece;
        return "{\\rtf1\\ansi " + body + "}";
    };
    // Ten blocks are allowed: nine ends and the text after them.
    QTest::newRow("nine paragraphs") << repeated("a\\par ", 9) << true;
    // Ten ends give eleven blocks, one over `maxBlocks`.
    QTest::newRow("ten paragraphs") << repeated("a\\par ", 10) << false;
    // `\cell`, `\cell` and `\row` each end a block: 4 x 3 = 12 ends.
    QTest::newRow("cells and rows count") << repeated("a\\cell b\\cell\\row ", 4) << false;
    // Ten backslash line ends count as ten `\par`, giving eleven blocks.
    QTest::newRow("backslash line ends count") << repeated("a\\\r\n", 10) << false;
    // `\pard`, `\pararsid1`, `\cellx5` and `\rowd` only share a prefix with the counted words and
    // do not end blocks.
    QTest::newRow("other words do not count") << repeated("\\pard\\pararsid1\\cellx5\\rowd a", 20) << true;
    // `\\par` is a literal backslash followed by the text "par", not a control word.
    QTest::newRow("escaped backslashes do not count") << repeated("\\\\par", 20) << true;
    // 2000 bytes exceeds `maxDocumentBytes` of 1000.
    QTest::newRow("over the byte limit") << ("{\\rtf1 " + QByteArray(2000, 'a') + "}") << false;
}

void TestRtfReader::bounds()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, read);

    RtfReadOptions options;
    options.maxBlocks = 10;
    options.maxDocumentBytes = 1000;
    QTextDocument doc;
    doc.setPlainText(u"old"_s);
    // The return value must match the row: a refused input returns false.
    QCOMPARE(readRtf(rtf, doc, options), read);
    // An accepted read leaves text, and a refused one must clear the "old" content.
    QCOMPARE(doc.isEmpty(), !read);
}

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
