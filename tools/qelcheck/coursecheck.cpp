#include "tools/qelcheck/coursecheck.h"

#include "base/dataline.h"
#include "base/dialogs.h"
#include "editor/answerfiles.h"
#include "explain/explanationfiles.h"
#include "explain/explanationviewer.h"
#include "explain/linkword.h"
#include "problems/form3.h"
#include "problems/problempage.h"
#include "shell/storage.h"
#include "tools/qelcheck/keywriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

// The programs read no file through a link, so a course must hold none.
constexpr char16_t kSymbolicLinkText[] = u"シンボリックリンクです。プログラムはリンクを読みません。リンク先のファイルそのものを置いてください";

// Data files are a few lines; anything far larger is not one.
constexpr qint64 kMaxDataFileBytes = 1024 * 1024;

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

QString practiceRecordName()
{
    return u"DK00_4.dat"_s;
}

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
    explicit Checker(const CourseCheckOptions &options)
        : options_(options), storage_(state_, StorageServices{Program::Peskar, &dialogs_, nullptr, {}})
    {
        state_.ProgramFolder = QFileInfo(options.programFolder).absoluteFilePath();
    }

    QList<CourseProblem> run();

private:
    void add(const QString &path, int line, const QString &message);
    QString shown(const QString &path) const;

    void checkMediaConfig();
    void loadNameTable();
    void checkNameTable();
    void checkAskedNames();
    void checkDocuments();
    void checkDocument(const QString &path);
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
    QList<int> tableLines_; // file line of each table entry
    bool tableLoaded_ = false;
    QSet<QString> checkedDocuments_;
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
    const QString relative = QDir(state_.ProgramFolder).relativeFilePath(path);
    return relative.startsWith(u".."_s) ? path : relative;
}

QList<CourseProblem> Checker::run()
{
    if (!QFileInfo(state_.ProgramFolder).isDir()) {
        add(state_.ProgramFolder, 0, u"フォルダーがありません"_s);
        return problems_;
    }
    checkMediaConfig();
    loadNameTable();
    if (tableLoaded_) {
        checkNameTable();
        checkAskedNames();
        checkDocuments();
    }
    const int fields = Form3::answerFieldCount();
    checkProblemData(
        Program::Peskar, ProblemPage::pageRecordName(kProblemPageNumber), fields,
        [](int q, int a, int keyCount) { return ProblemPage::keyFileName(kProblemPageNumber, q + 1, a, keyCount); },
        [](int q) { return Form3::answerFieldTwips(q).size(); }, true);
    // The practice data belongs to the usage guide; a course may come without it.
    checkProblemData(Program::Nolva, practiceRecordName(), kPracticeProblems, practiceKeyName,
                     [](int) { return kPracticeFieldTwips; }, false);
    return problems_;
}

void Checker::checkMediaConfig()
{
    const QString path = storage_.programFile(u"data/CDFD.dat"_s);
    const MediaModeReading reading = storage_.ReadMediaMode();
    if (reading.result == StepResult::EndProgram) {
        add(path, 0, u"ありません。プログラムは次のメッセージを出して終わります："_s + dialogs_.texts.value(0));
        dialogs_.texts.clear();
    } else if (reading.result == StepResult::Failed) {
        add(path, 1, u"読めません"_s);
    } else if (reading.mode.isEmpty()) {
        add(path, 1, u"最初の２つの項目が \"Yes\" か \"No\" ではありません。CD-ROM とフロッピーディスクが探されます"_s);
    }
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
        add(path, 0, dialogs_.texts.isEmpty() ? u"読めません"_s : dialogs_.texts.first());
        return;
    }
    // The loader skips blank lines; find the line of every entry the same
    // way, reading no further than the table reaches.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    int line = 0;
    bool inLine = false;
    bool blank = true;
    while (tableLines_.size() <= ExplanationNameTable::kCapacity) {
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
    if (inLine && !blank)
        tableLines_ << line;
}

bool Checker::resolves(const QString &name, QString *why) const
{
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
        if (entry.Name.isEmpty()) {
            if (i + 1 < entries)
                add(path, line, u"名前が空です。これより後の行はどれも引かれません"_s);
            else
                add(path, line, u"名前が空です"_s);
            break;
        }
        if (firstLine.contains(entry.Name)) {
            add(path, line, u"同じ名前が %1 行目にあるので、この行は使われません"_s.arg(firstLine[entry.Name]));
            continue;
        }
        firstLine.insert(entry.Name, line);
        if (!entry.Name.endsWith(u".rtf"_s))
            add(path, line, u"名前「%1」が .rtf で終わっていないので、どこからも開かれません"_s.arg(entry.Name));
        if (!isPlainDocumentName(entry.File)) {
            add(path, line, u"文書名「%1」はフォルダーを含むか、ファイル名になりません"_s.arg(entry.File));
            continue;
        }
        const QString document = locateExplanationDocument(state_, entry.File);
        if (document.isEmpty()) {
            add(path, line, u"文書「%1」が Qelfile にも QELFILE にもありません"_s.arg(entry.File));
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
            if (LookUpExplanationName(*table_, file).isEmpty())
                add(document, 0, u"説明名表にない文書です。項目リストにも出ず、リンクからも開けません"_s);
            checkDocument(document);
        }
    }
}

void Checker::checkDocument(const QString &path)
{
    if (checkedDocuments_.contains(path))
        return;
    checkedDocuments_.insert(path);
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
    // Every place a learner can click inside a link word, in both kinds of
    // window, and the whole word selected by a drag, must open a document.
    for (const LinkRun &run : linkRuns(doc)) {
        QSet<QString> names;
        for (int p = run.start + 1; p <= run.start + run.length; ++p) {
            for (const LinkScan scan : {LinkScan::FirstWindow, LinkScan::LinkWindow})
                if (const auto word = FindLinkWord(doc, p, p, scan))
                    names.insert(word->name);
        }
        for (const LinkScan scan : {LinkScan::FirstWindow, LinkScan::LinkWindow})
            if (const auto word = FindLinkWord(doc, run.start, run.start + run.length, scan))
                names.insert(word->name);
        QStringList sorted(names.begin(), names.end());
        sorted.sort();
        for (const QString &name : sorted) {
            QString why;
            if (!resolves(name, &why)) {
                QString shownName = name;
                shownName.replace(QChar::ParagraphSeparator, u"¶"_s);
                add(path, run.paragraph, u"リンク語「%1」をクリックすると「%2」を開きます：%3"_s.arg(run.text, shownName, why));
            }
        }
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
    if (info.size() > kMaxDataFileBytes) {
        add(path, 0, u"データファイルとしては大きすぎます"_s);
        return std::nullopt;
    }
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
        if (required)
            add(storage_.programFile(u"data/"_s + recordName), 0,
                u"ありません（%1 は「ファイルがありません。」と出して問題を開けません）"_s.arg(programName));
        return;
    }
    const auto lines = readData(recordPath);
    if (!lines)
        return;
    const KeyWriting writing(program);
    const int recordLines = int(lines->size());
    if (recordLines > kMaxQuestions)
        add(recordPath, kMaxQuestions + 1, u"31 問をこえた行は読まれません"_s);
    if (recordLines < questions)
        add(recordPath, 0, u"%1 問分の行が必要ですが、%2 行しかありません。足りない問題は正解になりません"_s
                               .arg(questions).arg(recordLines));
    for (int q = 0; q < std::min(recordLines, kMaxQuestions); ++q) {
        const DataLine &fields = lines->at(q);
        const int line = q + 1;
        if (fields.size() < 8) {
            add(recordPath, line, u"項目が %1 個しかありません（8 個必要です）"_s.arg(fields.size()));
            continue;
        }
        for (int k = 1; k <= 4; ++k) {
            bool ok = false;
            fields[k].toInt(&ok);
            if (!ok)
                add(recordPath, line, u"%1 番目の項目「%2」が整数ではありません"_s.arg(k + 1).arg(fields[k]));
        }
        for (int k = 5; k <= 7; ++k) {
            if (fields[k] != u"True"_s && fields[k] != u"False"_s)
                add(recordPath, line, u"%1 番目の項目「%2」が \"True\" でも \"False\" でもありません"_s.arg(k + 1).arg(fields[k]));
        }
        const QuestionRecord record = pageRecordFromLine(fields);
        if (program == Program::Peskar && q < questions && (record.Solved || record.Answered))
            add(recordPath, line, u"最初から正解済み・解答済みになっています"_s);
        if (record.KeyCount < 1 || record.KeyCount > 10) {
            add(recordPath, line, u"正解の数（KeyCount）%1 は 1 から 10 の間にありません"_s.arg(record.KeyCount));
            continue;
        }
        if (q >= questions)
            continue;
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
    for (int i = 0; i < lines.size(); ++i) {
        const DataLine &fields = lines[i];
        if (fields.size() < 3) {
            add(path, i + 1, u"項目が %1 個しかありません（文字, 位置, 指数 の 3 個が必要です）"_s.arg(fields.size()));
            wellFormed = false;
        } else if (fields[2] != u"True"_s && fields[2] != u"False"_s) {
            add(path, i + 1, u"指数の項目「%1」が \"True\" でも \"False\" でもありません"_s.arg(fields[2]));
            wellFormed = false;
        }
    }
    if (lines.size() > kMaxKeyCells) {
        add(path, kMaxKeyCells + 1, u"%1 マスあります。答えは 50 マスまでしか書けません"_s.arg(lines.size()));
        return;
    }
    if (!wellFormed)
        return;
    const AnswerKey key = answerKeyFromLines(lines);
    if (const auto refusal = writing.write(key, fieldTwips))
        add(path, refusal->cell + 1, u"学習者には書けない正解です：%1"_s.arg(refusal->reason));
}

} // namespace

QList<CourseProblem> checkCourse(const CourseCheckOptions &options)
{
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
            const bool link = format.hasProperty(QTextFormat::ForegroundBrush)
                && packedColour(format.foreground().color()) == kLinkColour && !format.isImageFormat();
            if (!link) {
                close();
                continue;
            }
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
                text += QString(u"[図]"_s).repeated(fragment.length());
            } else if (format.hasProperty(QTextFormat::ForegroundBrush)
                       && packedColour(format.foreground().color()) == kLinkColour) {
                text += u"[["_s + fragment.text() + u"]]"_s;
            } else {
                text += fragment.text();
            }
        }
        text += u'\n';
    }
    // Neighbouring fragments of one link word join up again.
    text.replace(u"]][["_s, QString());
    return text;
}

} // namespace tesmal
