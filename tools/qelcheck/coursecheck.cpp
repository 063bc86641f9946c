/*
 * Checks a course's program folder the way the two programs will read it, and collects each
 * finding as a CourseProblem holding a path, a line and a message. Checker::run sets the order:
 * the media configuration, then the explanation name table, then the table entries, the names the
 * programs ask for, the RTF documents and which table entries anything can reach, then the guide
 * illustrations, then both pages' problem records and key files. checkReach must run after
 * checkNameTable and checkDocuments, because it reads linkedNames_, which checkDocument fills as
 * it follows link words. Storage steps talk through KeptDialogs, so a message box they would show
 * becomes a finding. linkRuns and documentAsText are also exported for other callers.
 */
#include "tools/qelcheck/coursecheck.h"

#include "base/dataline.h"
#include "base/dialogs.h"
#include "editor/answerfiles.h"
#include "explain/explanationfiles.h"
#include "explain/explanationviewer.h"
#include "explain/itemlist.h"
#include "explain/linkword.h"
#include "explain/rtfreader.h"
#include "problems/form3.h"
#include "problems/problempage.h"
#include "shell/storage.h"
#include "tools/qelcheck/keywriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QStringDecoder>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

#include <cctype>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

// The programs read no file through a link, so a course must hold none.
constexpr char16_t kSymbolicLinkText[] = u"シンボリックリンクです。プログラムはリンクを読みません。リンク先のファイルそのものを置いてください";

// The bound past which both programs read a data file as unreadable.
constexpr qint64 kMaxDataFileBytes = kDataFileByteLimit;
// The guide pages' bound for one illustration.
constexpr qint64 kMaxIllustrationBytes = 4 * 1024 * 1024;
// Text from a file echoed in a message is cut to this many characters.
constexpr int kEchoLength = 24;
// A colour this close to the link colour in every channel looks like a link
// word (the hand pointer shows over it) but opens nothing.
constexpr int kLinkColourNear = 8;

// These are the readers' own bounds. checkProblemData reports record lines past kMaxQuestions, and
// checkKey reports key files with more than kMaxKeyCells cells.
constexpr int kMaxQuestions = kFieldCount;      // questions 0..30
constexpr int kMaxKeyCells = kMaxSymbols;       // what an answer can hold
constexpr int kPracticeProblems = 20;           // Nolva's practice page
constexpr int kPracticePage = 4;
// Nolva's practice field, the learner's copy: 3555 x 855 twips.
constexpr QSize kPracticeFieldTwips(3555, 855);

// The explanations Nolva's guide pages and practice page ask for by name.
const char16_t *const kGuideExplanations[] = {
    u"例.rtf", u"説明補１.rtf", u"設定.rtf", u"ページ表示.rtf", u"成績表.rtf", u"使用法.rtf",
    u"終了.rtf", u"マウスポインター.rtf", u"表示.rtf", u"文字入力.rtf", u"文字消し.rtf",
    u"記号入力.rtf", u"分数指数入力.rtf", u"記入位置移動.rtf", u"書き込み.rtf", u"正解表示.rtf",
    u"カーソル.rtf",
};

// The illustrations of Nolva's guide pages, in "illust" of the program folder.
const char16_t *const kGuideIllustrations[] = {
    u"form1_image1.png", u"form2_image1.png", u"form2_image2.png", u"form2_image3.png", u"form3_image1.png",
};

// Text from a file as a message quotes it: one line, and not too long.
QString echo(QString text)
{
    // Every kind of line break becomes a space so a finding stays on one line. The cut counts
    // characters after that: a 30-character name keeps its first 24 characters and gains an
    // ellipsis.
    text.replace(u'\n', u' ').replace(u'\r', u' ').replace(QChar::ParagraphSeparator, u' ');
    if (text.size() > kEchoLength)
        text = text.left(kEchoLength) + u"…"_s;
    return text;
}

// Bytes from 0x80 up: CP932 where every lead byte has its trail byte, or
// text another program saved as UTF-8. No value when they read as CP932.
std::optional<QString> encodingFault(QByteArrayView bytes)
{
    // Bytes with nothing from 0x80 up read the same in both encodings, so there is nothing to
    // report.
    bool high = false;
    for (const char c : bytes)
        high = high || uchar(c) >= 0x80;
    if (!high)
        return std::nullopt;
    // Japanese in UTF-8 is three bytes a character, which CP932 cannot make
    // in a row for long; a run that decodes cleanly as UTF-8 is UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Stateless decoders flag a sequence cut at the end of the run as an error instead of waiting
    // for more bytes.
    const QString asUtf8 = utf8(bytes);
    // Only a clean decode that holds a character from U+0800 up counts as UTF-8. A run made only
    // of one- and two-byte sequences goes on to the CP932 test.
    bool wide = false;
    for (const QChar ch : asUtf8)
        wide = wide || ch.unicode() >= 0x800;
    if (!utf8.hasError() && wide)
        return u"UTF-8 で書かれています（CP932 で書いてください）"_s;
    QStringDecoder cp932("windows-31j", QStringDecoder::Flag::Stateless);
    // The CP932 test fails on a decoder error, or on U+FFFD in the result, which catches bytes the
    // decoder replaced instead of flagging.
    const QString asCp932 = cp932(bytes);
    if (cp932.hasError() || asCp932.contains(QChar(0xFFFD)))
        return u"CP932 として読めないバイトがあります"_s;
    return std::nullopt;
}

// Whether the CP932 bytes end on a lead byte still waiting for its trail.
bool endsOnLeadByte(const QByteArray &bytes)
{
    // Reading left to right, a byte is a lead only when the byte before it was not a waiting lead.
    // So 0x82 0xA0 ends with waiting false, because the second byte is taken as the trail; a lone
    // 0x82 ends with waiting true.
    bool waiting = false;
    for (const char c : bytes) {
        const uchar u = uchar(c);
        waiting = !waiting && ((u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC));
    }
    return waiting;
}

// The runs of text bytes of an RTF file from 0x80 up, written as \\'xx or
// raw, with the trail bytes of their CP932 pairs; anything else ends a run.
QList<QByteArray> rtfTextByteRuns(QByteArrayView rtf)
{
    QList<QByteArray> runs;
    QByteArray run;
    const auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        char byte = rtf[i];
        // An escape \'hh stands for the byte it names, and its three following characters are
        // skipped. The test i + 3 < size requires both hex digits to be present.
        if (byte == '\\' && i + 3 < rtf.size() && rtf[i + 1] == '\'' && hex(rtf[i + 2]) >= 0 && hex(rtf[i + 3]) >= 0) {
            byte = char(hex(rtf[i + 2]) * 16 + hex(rtf[i + 3]));
            i += 3;
        }
        // A byte below 0x80 still joins the run when the run ends on a waiting lead, because CP932
        // trail bytes can be ASCII values: 0x83 followed by 'A' stays one pair. Any other low
        // byte, including RTF control text, closes the run.
        if (uchar(byte) >= 0x80 || (!run.isEmpty() && endsOnLeadByte(run))) {
            run.append(byte);
            continue;
        }
        // std::exchange hands the finished run to the list and leaves run empty for the next one.
        if (!run.isEmpty())
            runs << std::exchange(run, {});
    }
    if (!run.isEmpty())
        runs << run;
    return runs;
}

// The embedded pictures of an RTF file in file order: their kind ("png",
// "jpeg" or other) and their bytes, from hex digits or \\bin data.
struct EmbeddedPicture
{
    QByteArray kind;
    QByteArray data;
};

QList<EmbeddedPicture> embeddedPictures(QByteArrayView rtf)
{
    QList<EmbeddedPicture> pictures;
    static const QByteArray pict = "\\pict";
    // Each \pict starts its own scan. The search resumes one byte past it, so a later \pict, even
    // one inside an earlier picture's group, starts another entry.
    for (qsizetype at = rtf.indexOf(pict); at >= 0; at = rtf.indexOf(pict, at + 1)) {
        const qsizetype after = at + pict.size();
        // A letter right after \pict means a longer control word, not the picture destination.
        if (after < rtf.size() && std::isalpha(uchar(rtf[after])))
            continue; // another control word
        EmbeddedPicture picture;
        // depth counts groups opened inside the picture. The closing brace of the enclosing group
        // makes it -1 and ends the scan. Only control words and hex at depth 0 count, so nested
        // groups give neither kind nor data.
        int depth = 0;
        // Holds the first hex digit of a pair, or -1 when none is pending. A pair split by a line
        // break still joins up.
        int nibble = -1;
        qsizetype i = after;
        while (i < rtf.size() && depth >= 0) {
            const char c = rtf[i];
            if (c == '{') {
                ++depth;
                ++i;
            } else if (c == '}') {
                --depth;
                ++i;
            } else if (c == '\\') {
                qsizetype j = i + 1;
                while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                    ++j;
                // A control word is its letters, then an optional signed number as its parameter,
                // then one space that belongs to the word. For "\bin4 " the word is "bin", param
                // is 4, and k lands just past the space.
                const QByteArrayView word = rtf.sliced(i + 1, j - i - 1);
                qsizetype k = j;
                while (k < rtf.size() && (std::isdigit(uchar(rtf[k])) || rtf[k] == '-'))
                    ++k;
                const qint64 param = rtf.sliced(j, k - j).toLongLong();
                if (k < rtf.size() && rtf[k] == ' ')
                    ++k;
                if (depth == 0 && word == "pngblip")
                    picture.kind = "png";
                else if (depth == 0 && word == "jpegblip")
                    picture.kind = "jpeg";
                // \bin N is followed by N raw bytes. They are clamped to what the file holds and
                // skipped as a block, so they are never read as braces or hex digits.
                if (word == "bin" && param > 0) {
                    const qsizetype n = std::min<qsizetype>(param, rtf.size() - k);
                    if (depth == 0)
                        picture.data += rtf.sliced(k, n).toByteArray();
                    k += n;
                }
                // Moves at least one byte even when the backslash is followed by a non-letter and
                // no parameter, where k is i + 1.
                i = std::max(k, i + 1);
            } else {
                // Any other character at depth 0 is a hex digit that pairs into a byte ("89" gives
                // 0x89), or is ignored.
                const int h = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                            : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                if (depth == 0 && h >= 0) {
                    if (nibble < 0) {
                        nibble = h;
                    } else {
                        picture.data.append(char(nibble * 16 + h));
                        nibble = -1;
                    }
                }
                ++i;
            }
        }
        // A picture is listed even with no kind or no data. pictureIsWhole treats an unknown kind
        // as whole, and an empty PNG fails its signature test.
        pictures << picture;
    }
    return pictures;
}

// The reflected CRC-32 that PNG chunks carry, computed one bit at a time. 0u - (crc & 1u) is all
// ones when the low bit is set, so the polynomial is XORed in only then.
quint32 crc32Of(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Whether the bytes hold a whole picture of their kind: every PNG chunk with
// its checksum up to the end chunk, a JPEG up to its end mark.
bool pictureIsWhole(const EmbeddedPicture &picture)
{
    const QByteArray &d = picture.data;
    if (picture.kind == "jpeg")
        return d.startsWith("\xFF\xD8") && d.endsWith("\xFF\xD9");
    if (picture.kind != "png")
        return true; // drawn as a frame anyway; the document check names it
    // A PNG opens with its fixed eight-byte signature, and chunks start right after it, at offset
    // 8.
    if (!d.startsWith("\x89PNG\r\n\x1A\n"))
        return false;
    qsizetype at = 8;
    // Each chunk is a 4-byte big-endian length, a 4-byte type, the data, and a 4-byte CRC, so 12
    // bytes is the least one can take.
    while (at + 12 <= d.size()) {
        const quint32 length = (quint32(uchar(d[at])) << 24) | (quint32(uchar(d[at + 1])) << 16)
            | (quint32(uchar(d[at + 2])) << 8) | quint32(uchar(d[at + 3]));
        // The length is compared with what is left after the 12 framing bytes, so a cut chunk
        // fails before anything past the end is read. A length with the top bit set fails as well.
        if (length > quint32(d.size() - at - 12))
            return false;
        // The CRC covers the type and the data but not the length, so it spans length + 4 bytes
        // starting at the type.
        const QByteArrayView chunk(d.constData() + at + 4, qsizetype(length) + 4);
        const qsizetype end = at + 8 + qsizetype(length);
        const quint32 stored = (quint32(uchar(d[end])) << 24) | (quint32(uchar(d[end + 1])) << 16)
            | (quint32(uchar(d[end + 2])) << 8) | quint32(uchar(d[end + 3]));
        if (crc32Of(chunk) != stored)
            return false;
        // The end chunk closes the picture with success, and bytes after it are not looked at.
        if (chunk.first(4) == "IEND")
            return true;
        at = end + 4;
    }
    // Running out of bytes before the end chunk, as with a file cut after its image data, counts
    // as not whole.
    return false;
}

QString practiceRecordName()
{
    return u"DK00_4.dat"_s;
}

// problem is 0-based. Problem 0 with one key gives "DA00_4_1.dat". Problem 2, alternative 2 of 3,
// gives "DA00_4_3_2.dat".
QString practiceKeyName(int problem, int alternative, int keyCount)
{
    if (keyCount == 1)
        return u"DA00_%1_%2.dat"_s.arg(kPracticePage).arg(problem + 1);
    return u"DA00_%1_%2_%3.dat"_s.arg(kPracticePage).arg(problem + 1).arg(alternative);
}

// Message boxes the storage steps would show, kept as findings.
class KeptDialogs final : public Dialogs
{
public:
    QStringList texts;
    // Every text is kept in order. An Ok box gets Ok, a yes/no box gets No and anything else gets
    // Cancel, so a storage step never hears yes. Callers clear texts before a step whose messages
    // they want to read.
    DialogAnswer ask(const QString &text, DialogButtons buttons, DialogIcon, const QString &) override
    {
        texts << text;
        return buttons == DialogButtons::Ok ? DialogAnswer::Ok
             : buttons == DialogButtons::YesNo ? DialogAnswer::No
                                               : DialogAnswer::Cancel;
    }
};

class Checker
{
public:
    // storage_ is built over state_ and dialogs_, which are declared before it and so already
    // exist. The folder is made absolute so that shown() can make paths relative to it.
    explicit Checker(const CourseCheckOptions &options)
        : options_(options), storage_(state_, StorageServices{Program::Peskar, &dialogs_, nullptr, {}})
    {
        state_.ProgramFolder = QFileInfo(options.programFolder).absoluteFilePath();
    }

    QList<CourseProblem> run();

private:
    // A finding identical in shown path, line and message to one already kept is dropped. This
    // matters because a document can be reached from several places.
    void add(const QString &path, int line, const QString &message);
    QString shown(const QString &path) const;

    void checkMediaConfig();
    void loadNameTable();
    void checkNameTable();
    void checkAskedNames();
    void checkDocuments();
    void checkDocument(const QString &path);
    void checkDocumentText(const QString &path, QTextDocument &doc);
    void checkReach();
    void checkIllustrations();
    bool resolves(const QString &name, QString *why) const;
    std::optional<QList<DataLine>> readData(const QString &path);
    void checkProblemData(Program program, const QString &recordName, int questions,
                          const std::function<QString(int q, int a, int keyCount)> &keyName,
                          const std::function<QSize(int q)> &fieldTwips, bool required);
    void checkKey(const QString &path, const QList<DataLine> &lines, QSize fieldTwips, const KeyWriting &writing);

    CourseCheckOptions options_;
    StorageState state_;
    KeptDialogs dialogs_;
    Storage storage_;
    std::unique_ptr<ExplanationNameTable> table_ = std::make_unique<ExplanationNameTable>();
    // Entry i's 1-based line in the table file. loadNameTable gathers one entry past the capacity,
    // so that checkNameTable can point at the first line that is not read.
    QList<int> tableLines_; // file line of each table entry
    bool tableLoaded_ = false;
    QSet<QString> checkedDocuments_;
    // Filled by checkDocument with every name a link word opens, including names that fail to
    // resolve. checkReach reads it afterwards.
    QSet<QString> linkedNames_; // every name a link word opens
    QList<CourseProblem> problems_;
};

void Checker::add(const QString &path, int line, const QString &message)
{
    const CourseProblem problem{shown(path), line, message};
    if (!problems_.contains(problem))
        problems_ << problem;
}

QString Checker::shown(const QString &path) const
{
    // Paths inside the program folder are shown relative to it. A path outside, such as one under
    // the content root, starts with ".." and is shown whole.
    const QString relative = QDir(state_.ProgramFolder).relativeFilePath(path);
    return relative.startsWith(u".."_s) ? path : relative;
}

QList<CourseProblem> Checker::run()
{
    // Without the folder nothing else can be checked, so this one finding is all that is returned.
    if (!QFileInfo(state_.ProgramFolder).isDir()) {
        add(state_.ProgramFolder, 0, u"フォルダーがありません"_s);
        return problems_;
    }
    checkMediaConfig();
    loadNameTable();
    // Every name-table check needs the loaded table. The illustrations and problem data do not,
    // and they are checked either way.
    if (tableLoaded_) {
        checkNameTable();
        checkAskedNames();
        checkDocuments();
        checkReach();
    }
    checkIllustrations();
    const int fields = Form3::answerFieldCount();
    // Peskar's problem page uses Form3's field count and each field's own size. Key names take q +
    // 1 because questions are counted from 0 here.
    checkProblemData(
        Program::Peskar, ProblemPage::pageRecordName(kProblemPageNumber), fields,
        [](int q, int a, int keyCount) { return ProblemPage::keyFileName(kProblemPageNumber, q + 1, a, keyCount); },
        [](int q) { return Form3::answerFieldTwips(q).size(); }, true);
    // Nolva's practice page has a fixed number of problems, and every field has the same size.
    checkProblemData(Program::Nolva, practiceRecordName(), kPracticeProblems, practiceKeyName,
                     [](int) { return kPracticeFieldTwips; }, true);
    return problems_;
}

void Checker::checkMediaConfig()
{
    const QString path = storage_.programFile(u"data/CDFD.dat"_s);
    const MediaModeReading reading = storage_.ReadMediaMode();
    // The message the program would end with is the first kept dialog text. Clearing the texts
    // lets loadNameTable read only its own messages.
    if (reading.result == StepResult::EndProgram) {
        add(path, 0, u"ありません。プログラムは次のメッセージを出して終わります："_s + dialogs_.texts.value(0));
        dialogs_.texts.clear();
    } else if (reading.result == StepResult::Failed) {
        add(path, 1, u"読めません"_s);
    } else if (reading.mode.isEmpty()) {
        add(path, 1, u"最初の２つの項目が \"Yes\" か \"No\" ではありません。CD-ROM とフロッピーディスクが探されます"_s);
    }
    // A content root given in the options overrides the search. Otherwise only modes "NN" and "NY"
    // look for one, and an empty ContentRoot makes checkDocuments skip its second place.
    if (!options_.contentRoot.isEmpty()) {
        state_.ContentRoot = QFileInfo(options_.contentRoot).absoluteFilePath();
        if (!QFileInfo(state_.ContentRoot).isDir())
            add(state_.ContentRoot, 0, u"コンテンツのフォルダーがありません"_s);
    } else if (reading.mode == u"NN"_s || reading.mode == u"NY"_s) {
        storage_.FindContentRoot();
    }
}

void Checker::loadNameTable()
{
    const QString path = storage_.programFile(u"data/QelData2.dat"_s);
    dialogs_.texts.clear();
    tableLoaded_ = storage_.LoadExplanationNameTable(*table_);
    if (!tableLoaded_) {
        // The table loader's own message is used when it showed one.
        add(path, 0, dialogs_.texts.isEmpty() ? u"読めません"_s : dialogs_.texts.first());
        return;
    }
    // The loader skips blank lines; find the line of every entry the same
    // way, reading no further than the table reaches.
    QFile file(path);
    // If the file cannot be reopened, tableLines_ stays empty and the entry checks see no entries.
    if (!file.open(QIODevice::ReadOnly))
        return;
    int line = 0;
    bool inLine = false;
    bool blank = true;
    // The loop stops once it holds kCapacity + 1 lines, one more than the loader reads.
    while (tableLines_.size() <= ExplanationNameTable::kCapacity) {
        // readLine(4096) returns a long line in pieces. inLine stays set until a piece ends with
        // '\n', so such a line counts once, and it is blank only if every piece is. A line of 5000
        // spaces is two blank pieces and is skipped.
        const QByteArray chunk = file.readLine(4096);
        if (chunk.isEmpty())
            break;
        if (!inLine) {
            ++line;
            inLine = true;
            blank = true;
        }
        blank = blank && chunk.trimmed().isEmpty();
        if (chunk.endsWith('\n')) {
            if (!blank)
                tableLines_ << line;
            inLine = false;
        }
    }
    // A last line with no newline still counts as an entry.
    if (inLine && !blank)
        tableLines_ << line;
}

bool Checker::resolves(const QString &name, QString *why) const
{
    // A name fails in one of two ways: it is missing from the table, or its document is in neither
    // folder. why is set only when it fails.
    const QString file = LookUpExplanationFile(*table_, name);
    if (file.isEmpty()) {
        *why = u"説明名表（QelData2.dat）にありません"_s;
        return false;
    }
    if (locateExplanationDocument(state_, file).isEmpty()) {
        *why = u"文書「%1」が Qelfile にも QELFILE にもありません"_s.arg(file);
        return false;
    }
    return true;
}

void Checker::checkNameTable()
{
    const QString path = storage_.programFile(u"data/QelData2.dat"_s);
    QHash<QString, int> firstLine;
    const int entries = std::min<int>(int(tableLines_.size()), ExplanationNameTable::kCapacity);
    if (tableLines_.size() > ExplanationNameTable::kCapacity)
        add(path, tableLines_[ExplanationNameTable::kCapacity], u"3001 件をこえた行は読まれません"_s);
    for (int i = 0; i < entries; ++i) {
        const ExplanationNameEntry &entry = table_->Entries[i];
        const int line = tableLines_[i];
        // As in checkReach, the walk stops at the first empty name. The message differs when lines
        // follow it.
        if (entry.Name.isEmpty()) {
            if (i + 1 < entries)
                add(path, line, u"名前が空です。これより後の行はどれも引かれません"_s);
            else
                add(path, line, u"名前が空です"_s);
            break;
        }
        // The first occurrence of a name wins. A later duplicate is reported with the earlier line
        // and checked no further.
        if (firstLine.contains(entry.Name)) {
            add(path, line, u"同じ名前が %1 行目にあるので、この行は使われません"_s.arg(firstLine[entry.Name]));
            continue;
        }
        firstLine.insert(entry.Name, line);
        // A name without .rtf is reported, but its document is still checked.
        if (!entry.Name.endsWith(u".rtf"_s))
            add(path, line, u"名前「%1」が .rtf で終わっていないので、どこからも開かれません"_s.arg(echo(entry.Name)));
        if (!isPlainDocumentName(entry.File)) {
            add(path, line, u"文書名「%1」はフォルダーを含むか、ファイル名になりません"_s.arg(echo(entry.File)));
            continue;
        }
        const QString document = locateExplanationDocument(state_, entry.File);
        if (document.isEmpty()) {
            add(path, line, u"文書「%1」が Qelfile にも QELFILE にもありません"_s.arg(echo(entry.File)));
            continue;
        }
        checkDocument(document);
    }
}

void Checker::checkAskedNames()
{
    const QString path = storage_.programFile(u"data/QelData2.dat"_s);
    QString why;
    for (int area = 0; area < Form3::answerFieldCount(); ++area) {
        const QString name = Form3::questionExplanationName(area);
        if (!resolves(name, &why))
            add(path, 0, u"問題ページが開く「%1」：%2"_s.arg(name, why));
    }
    for (const char16_t *asked : kGuideExplanations) {
        const QString name = QString::fromUtf16(asked);
        if (!resolves(name, &why))
            add(path, 0, u"使用法（Nolva）が開く「%1」：%2"_s.arg(name, why));
    }
}

void Checker::checkDocuments()
{
    // Documents live in Qelfile under the program folder and in QELFILE under the content root,
    // and each folder name is matched ignoring case.
    const struct
    {
        QString root;
        QString folder;
    } places[] = {{state_.ProgramFolder, u"Qelfile"_s}, {state_.ContentRoot, u"QELFILE"_s}};
    for (const auto &place : places) {
        if (place.root.isEmpty())
            continue;
        const QString folder = findEntryIgnoringCase(place.root, place.folder);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        const QDir dir(folder);
        for (const QString &file : dir.entryList({u"*.rtf"_s}, QDir::Files, QDir::Name)) {
            const QString document = dir.filePath(file);
            // A document missing from the table is reported and still checked in full.
            if (LookUpExplanationName(*table_, file).isEmpty())
                add(document, 0, u"説明名表にない文書です。項目リストにも出ず、リンクからも開けません"_s);
            checkDocument(document);
        }
    }
}

void Checker::checkDocument(const QString &path)
{
    // Marks the path before checking, so a document reached again from the table or the folder
    // listing is checked once.
    if (checkedDocuments_.contains(path))
        return;
    checkedDocuments_.insert(path);
    // The link test comes first because QFileInfo::isFile follows links.
    if (QFileInfo(path).isSymLink()) {
        add(path, 0, QString::fromUtf16(kSymbolicLinkText));
        return;
    }
    if (!QFileInfo(path).isFile()) {
        add(path, 0, u"普通のファイルではありません"_s);
        return;
    }
    QTextDocument doc;
    if (!loadExplanationDocument(path, doc)) {
        add(path, 0, u"RTF の文書として読めません"_s);
        return;
    }
    checkDocumentText(path, doc);
    // Every place a learner can click inside a link word, in both kinds of
    // window, and the whole word selected by a drag, must open a document.
    for (const LinkRun &run : linkRuns(doc)) {
        QSet<QString> names;
        // Every position inside the run, from start + 1 to its end, is tried as a click in both
        // window kinds. The whole run is then tried as a drag selection. Every distinct name any
        // of these yields is checked.
        for (int p = run.start + 1; p <= run.start + run.length; ++p) {
            for (const LinkScan scan : {LinkScan::FirstWindow, LinkScan::LinkWindow})
                if (const auto word = FindLinkWord(doc, p, p, scan))
                    names.insert(word->name);
        }
        for (const LinkScan scan : {LinkScan::FirstWindow, LinkScan::LinkWindow})
            if (const auto word = FindLinkWord(doc, run.start, run.start + run.length, scan))
                names.insert(word->name);
        // Sorting keeps the order of findings the same from run to run.
        QStringList sorted(names.begin(), names.end());
        sorted.sort();
        for (const QString &name : sorted) {
            linkedNames_.insert(name);
            QString why;
            if (!resolves(name, &why)) {
                QString shownName = name;
                shownName.replace(QChar::ParagraphSeparator, u"¶"_s);
                add(path, run.paragraph, u"リンク語「%1」をクリックすると「%2」を開きます：%3"_s.arg(echo(run.text), echo(shownName), why));
            }
        }
    }
}

// What a learner would see of the document: text at all, the pictures, the
// characters, and words that look like links.
void Checker::checkDocumentText(const QString &path, QTextDocument &doc)
{
    // At most the bytes the RTF reader would read are looked at.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.read(RtfReadOptions{}.maxDocumentBytes);
        const QList<EmbeddedPicture> pictures = embeddedPictures(bytes);
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            if (!pictureIsWhole(pictures[i]))
                add(path, 0, u"%1 つ目の図のデータが切れているか、こわれています"_s.arg(i + 1));
        }
        // Documents that say they are in another code page are read in it.
        const bool cp932 = (bytes.contains("\\ansicpg932") || bytes.contains("\\fcharset128"))
            && !bytes.contains("65001");
        // Each distinct character fault is reported once per document.
        QSet<QString> said;
        for (const QByteArray &run : cp932 ? rtfTextByteRuns(bytes) : QList<QByteArray>()) {
            if (const auto fault = encodingFault(run); fault && !said.contains(*fault)) {
                said.insert(*fault);
                add(path, 0, u"文字："_s + *fault);
            }
        }
    }
    // Picture placeholder characters are removed first, so a document of pictures only counts as
    // showing no text.
    if (doc.toPlainText().remove(QChar::ObjectReplacementCharacter).trimmed().isEmpty())
        add(path, 0, u"文字が１つも表示されない文書です"_s);
    // Blocks are counted from 1, and the count is used as the finding's line.
    int paragraph = 0;
    int picture = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        ++paragraph;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                ++picture;
                // Pictures the reader decoded are held as numbered resources;
                // the rest share the empty frame drawn in their place.
                const QString name = format.toImageFormat().name();
                const QVariant image = doc.resource(QTextDocument::ImageResource, QUrl(name));
                // A picture is unreadable when it was not kept as a numbered resource, is the
                // shared placeholder, or its resource does not hold a decoded image.
                if (!name.startsWith(u"rtfpicture:"_s) || name == u"rtfpicture:placeholder"_s
                    || image.value<QImage>().isNull())
                    add(path, paragraph, u"%1 つ目の図が読めません（ないか、切れているか、PNG・JPEG ではありません）"_s.arg(picture));
                continue;
            }
            // A fragment without its own foreground colour is drawn in the default colour and is
            // never near the link colour.
            if (!format.hasProperty(QTextFormat::ForegroundBrush))
                continue;
            const QColor colour = format.foreground().color();
            const QColor link = colourFromPacked(kLinkColour);
            // Near means within kLinkColourNear in each channel. A channel off by 5 is reported
            // and one off by 9 is not, and the exact colour is a real link and is not reported.
            const bool near = std::abs(colour.red() - link.red()) <= kLinkColourNear
                && std::abs(colour.green() - link.green()) <= kLinkColourNear
                && std::abs(colour.blue() - link.blue()) <= kLinkColourNear;
            if (near && packedColour(colour) != kLinkColour)
                add(path, paragraph, u"「%1」はリンク語に近い色 %2 ですが、リンクの色 #800000 ではないので、クリックしても何も開きません"_s
                                         .arg(echo(fragment.text()), colour.name()));
        }
    }
}

// Every document of the name table can be opened: from a link word, from the
// item list, or by a program that asks for it by name.
void Checker::checkReach()
{
    const QString path = storage_.programFile(u"data/QelData2.dat"_s);
    QSet<QString> asked;
    for (int area = 0; area < Form3::answerFieldCount(); ++area)
        asked.insert(Form3::questionExplanationName(area));
    for (const char16_t *name : kGuideExplanations)
        asked.insert(QString::fromUtf16(name));
    QSet<QString> seen;
    const int entries = std::min<int>(int(tableLines_.size()), ExplanationNameTable::kCapacity);
    for (int i = 0; i < entries; ++i) {
        const ExplanationNameEntry &entry = table_->Entries[i];
        // The walk stops at the first empty name, as checkNameTable does, and repeated names are
        // skipped.
        if (entry.Name.isEmpty())
            break;
        if (seen.contains(entry.Name))
            continue;
        seen.insert(entry.Name);
        if (!entry.Name.endsWith(u".rtf"_s) || locateExplanationDocument(state_, entry.File).isEmpty())
            continue; // reported with the entry
        // An entry is reachable when a program asks for it by name, a link word opens it, or the
        // item list has an entry for it.
        if (!asked.contains(entry.Name) && !linkedNames_.contains(entry.Name) && !itemEntryFor(entry.Name))
            add(path, tableLines_[i],
                u"「%1」はどのリンク語からも開かれず、項目リストにも出ません"_s.arg(echo(entry.Name)));
    }
}

void Checker::checkIllustrations()
{
    const QString folder = storage_.programFile(u"illust"_s);
    for (const char16_t *name : kGuideIllustrations) {
        const QString path = QDir(folder).filePath(QString::fromUtf16(name));
        const QFileInfo info(path);
        // The link test comes before the others because QFileInfo::exists and isFile follow links.
        if (info.isSymLink()) {
            add(path, 0, QString::fromUtf16(kSymbolicLinkText));
            continue;
        }
        if (info.exists() && !info.isFile()) {
            add(path, 0, u"普通のファイルではありません"_s);
            continue;
        }
        if (!info.exists()) {
            add(path, 0, u"使用法（Nolva）の説明の図がありません"_s);
            continue;
        }
        // The size is checked before anything is decoded.
        if (info.size() > kMaxIllustrationBytes) {
            add(path, 0, u"図として大きすぎます（%1 バイトまでです）"_s.arg(kMaxIllustrationBytes));
            continue;
        }
        QImageReader reader(path);
        // QImageReader takes this limit in megabytes, so a picture that would decode to a larger
        // image fails to read.
        reader.setAllocationLimit(64);
        if (reader.read().isNull())
            add(path, 0, u"図として読めません（%1）"_s.arg(reader.errorString()));
    }
}

std::optional<QList<DataLine>> Checker::readData(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        add(path, 0, QString::fromUtf16(kSymbolicLinkText));
        return std::nullopt;
    }
    if (!info.isFile()) {
        add(path, 0, u"普通のファイルではありません"_s);
        return std::nullopt;
    }
    // The size bound is tested before the file is opened, so no oversized file is read.
    if (info.size() > kMaxDataFileBytes) {
        add(path, 0, u"%1 バイトあります。両方のプログラムとも %2 バイトをこえるデータファイルは読めません"_s
                         .arg(info.size()).arg(kMaxDataFileBytes));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        add(path, 0, u"読めません"_s);
        return std::nullopt;
    }
    // An encoding fault is reported, but parsing still goes on, so the file's other findings also
    // appear.
    if (const auto fault = encodingFault(file.read(kMaxDataFileBytes + 1)))
        add(path, 0, *fault);
    auto lines = readDataFile(path);
    if (!lines)
        add(path, 0, u"読めません"_s);
    return lines;
}

void Checker::checkProblemData(Program program, const QString &recordName, int questions,
                               const std::function<QString(int, int, int)> &keyName,
                               const std::function<QSize(int)> &fieldTwips, bool required)
{
    const QString programName = program == Program::Peskar ? u"Peskar"_s : u"Nolva"_s;
    const QString recordPath = findProblemDataFile(state_, recordName);
    if (recordPath.isEmpty()) {
        // Which message is given depends on the program, because each one handles a missing record
        // differently.
        if (required && program == Program::Peskar)
            add(storage_.programFile(u"data/"_s + recordName), 0,
                u"ありません（%1 は「ファイルがありません。」と出して問題を開けません）"_s.arg(programName));
        else if (required)
            add(storage_.programFile(u"data/"_s + recordName), 0,
                u"ありません（%1 の解答練習には問題がなく、どの答えも正解になりません）"_s.arg(programName));
        return;
    }
    const auto lines = readData(recordPath);
    if (!lines)
        return;
    const KeyWriting writing(program);
    const int recordLines = int(lines->size());
    // Lines past kMaxQuestions are reported at the first line that is ignored.
    if (recordLines > kMaxQuestions)
        add(recordPath, kMaxQuestions + 1, u"31 問をこえた行は読まれません"_s);
    if (recordLines < questions)
        add(recordPath, 0, u"%1 問分の行が必要ですが、%2 行しかありません。足りない問題は正解になりません"_s
                               .arg(questions).arg(recordLines));
    // Each record line is one question, and findings use its 1-based line.
    for (int q = 0; q < std::min(recordLines, kMaxQuestions); ++q) {
        const DataLine &fields = lines->at(q);
        const int line = q + 1;
        // A line with fewer than 8 fields is skipped, since the checks below index up to field 7.
        if (fields.size() < 8) {
            add(recordPath, line, u"項目が %1 個しかありません（8 個必要です）"_s.arg(fields.size()));
            continue;
        }
        // Fields 1 to 4 must be integers, and messages give their 1-based positions 2 to 5.
        for (int k = 1; k <= 4; ++k) {
            bool ok = false;
            fields[k].toInt(&ok);
            if (!ok)
                add(recordPath, line, u"%1 番目の項目「%2」が整数ではありません"_s.arg(k + 1).arg(echo(fields[k])));
        }
        for (int k = 5; k <= 7; ++k) {
            if (fields[k] != u"True"_s && fields[k] != u"False"_s)
                add(recordPath, line, u"%1 番目の項目「%2」が \"True\" でも \"False\" でもありません"_s.arg(k + 1).arg(echo(fields[k])));
        }
        const QuestionRecord record = pageRecordFromLine(fields);
        // Only Peskar's questions within the page's count are checked for starting out solved or
        // answered.
        if (program == Program::Peskar && q < questions && (record.Solved || record.Answered))
            add(recordPath, line, u"最初から正解済み・解答済みになっています"_s);
        // An out-of-range KeyCount skips the key files, because their names depend on it.
        if (record.KeyCount < 1 || record.KeyCount > 10) {
            add(recordPath, line, u"正解の数（KeyCount）%1 は 1 から 10 の間にありません"_s.arg(record.KeyCount));
            continue;
        }
        // Record lines past the page's question count are checked for form, but their key files
        // are not looked for.
        if (q >= questions)
            continue;
        // Alternatives run from 1 to KeyCount, and keyName chooses the short form of the name when
        // KeyCount is 1.
        for (int a = 1; a <= record.KeyCount; ++a) {
            const QString name = keyName(q, a, record.KeyCount);
            const QString keyPath = findProblemDataFile(state_, name);
            if (keyPath.isEmpty()) {
                add(recordPath, line, u"正解のファイル「%1」がありません"_s.arg(name));
                continue;
            }
            if (const auto key = readData(keyPath))
                checkKey(keyPath, *key, fieldTwips(q), writing);
        }
    }
}

void Checker::checkKey(const QString &path, const QList<DataLine> &lines, QSize fieldTwips, const KeyWriting &writing)
{
    if (lines.isEmpty()) {
        add(path, 0, u"空です。空の答えしか正解になりません"_s);
        return;
    }
    bool wellFormed = true;
    // Every line is checked before returning, so all malformed lines are reported together.
    for (int i = 0; i < lines.size(); ++i) {
        const DataLine &fields = lines[i];
        if (fields.size() < 3) {
            add(path, i + 1, u"項目が %1 個しかありません（文字, 位置, 指数 の 3 個が必要です）"_s.arg(fields.size()));
            wellFormed = false;
        } else if (fields[2] != u"True"_s && fields[2] != u"False"_s) {
            add(path, i + 1, u"指数の項目「%1」が \"True\" でも \"False\" でもありません"_s.arg(echo(fields[2])));
            wellFormed = false;
        }
    }
    // An over-long key is reported at the first cell past the limit and is not tried in the field.
    if (lines.size() > kMaxKeyCells) {
        add(path, kMaxKeyCells + 1, u"%1 マスあります。答えは 50 マスまでしか書けません"_s.arg(lines.size()));
        return;
    }
    if (!wellFormed)
        return;
    const AnswerKey key = answerKeyFromLines(lines);
    // A refusal names a 0-based cell, and adding 1 turns it into the key file's line.
    if (const auto refusal = writing.write(key, fieldTwips))
        add(path, refusal->cell + 1, u"学習者には書けない正解です：%1"_s.arg(refusal->reason));
}

} // namespace

QList<CourseProblem> checkCourse(const CourseCheckOptions &options)
{
    // A fresh Checker for each call, so no findings or checked documents carry over from an
    // earlier check.
    return Checker(options).run();
}

QList<LinkRun> linkRuns(QTextDocument &doc)
{
    QList<LinkRun> runs;
    int paragraph = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        ++paragraph;
        // A plain flag, not std::optional: GCC's release build warns that an
        // optional's payload may be used uninitialised here.
        LinkRun open;
        bool isOpen = false;
        const auto close = [&]() {
            if (isOpen)
                runs << open;
            isOpen = false;
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Only the exact link colour counts, and never on a picture fragment.
            const bool link = format.hasProperty(QTextFormat::ForegroundBrush)
                && packedColour(format.foreground().color()) == kLinkColour && !format.isImageFormat();
            if (!link) {
                close();
                continue;
            }
            // Consecutive link fragments in a block join into one run. A non-link fragment or the
            // end of the block closes the run, so runs never cross paragraphs.
            if (!isOpen) {
                open = LinkRun{fragment.position(), 0, paragraph, QString()};
                isOpen = true;
            }
            open.length += fragment.length();
            open.text += fragment.text();
        }
        close();
    }
    return runs;
}

std::optional<QString> documentAsText(const QString &path)
{
    QTextDocument doc;
    if (!loadExplanationDocument(path, doc))
        return std::nullopt;
    QString text;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                // Each placeholder character of a picture becomes one "[図]".
                text += QString(u"[図]"_s).repeated(fragment.length());
            } else if (format.hasProperty(QTextFormat::ForegroundBrush)
                       && packedColour(format.foreground().color()) == kLinkColour) {
                // Link fragments are wrapped in double brackets, and the replace below joins
                // neighbouring ones into one word.
                text += u"[["_s + fragment.text() + u"]]"_s;
            } else {
                text += fragment.text();
            }
        }
        // Each block ends with a newline, including the last.
        text += u'\n';
    }
    // Neighbouring fragments of one link word join up again.
    text.replace(u"]][["_s, QString());
    return text;
}

} // namespace tesmal
