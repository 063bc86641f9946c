/*
 * Qt Test cases for the base code: data lines and flags, the windows-31j encoding, atomic writing,
 * bounded reading, the failure log and its path, the command-line reader, the scripted dialogs,
 * Japanese font substitutes and the latency trace. Each data-driven slot pairs a _data function,
 * which adds rows, with a body that takes them with QFETCH. A full disk is staged with
 * FileSizeLimit rather than with folder rights. Environment variables are set only around the
 * calls that read them.
 */
#include "base/appsetup.h"
#include "base/commandline.h"
#include "base/cp932.h"
#include "base/dataline.h"
#include "base/failurelog.h"
#include "base/latencytrace.h"
#include "base/scripteddialogs.h"
#include "base/testing/filesizelimit.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QLineEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

// QTEST_MAIN runs each private slot in the order declared; a slot ending in _data feeds the slot
// of the same name.
class TestBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitLine_data();
    void splitLine();
    void formatLineReadsBack_data();
    void formatLineReadsBack();
    void flags();
    void cp932Symbols();
    void writtenBytesAreExact();
    void readerAcceptsLfAndMissingLastEnd();
    void failedWriteKeepsOldFile();
    void writeFailureSaysWhy_data();
    void writeFailureSaysWhy();
    void readerTakesOnlyBoundedRegularFiles_data();
    void readerTakesOnlyBoundedRegularFiles();
    void temporaryNames_data();
    void temporaryNames();
    void scriptedDialogsRecordAndAnswer();
    void failureLogLinesAndBound();
    void failureLogRefusesLinksAndSaysSoOnce();
    void failureLogPathFollowsXdgState_data();
    void failureLogPathFollowsXdgState();
    void fileProblems_data();
    void commandLine_data();
    void commandLine();
    void fileProblems();
    void japaneseFacesMapToInstalledOnes();
    void latencyTraceWritesEachInputOnceAndTheNextPaint();
};

void TestBase::splitLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    // The rows cover the splitting rules. Blanks around a field are dropped, quotes keep commas
    // and blanks, and a doubled quote inside quotes stands for one. An unclosed quote runs to the
    // end of the line, an empty line gives no fields, and ",," gives three empty ones.
    QTest::newRow("plain") << u"2,futuu,False"_s << QStringList{u"2"_s, u"futuu"_s, u"False"_s};
    QTest::newRow("blanks dropped") << u"  3 , bunbo ,True  "_s << QStringList{u"3"_s, u"bunbo"_s, u"True"_s};
    QTest::newRow("quoted comma") << u"\",\",futuu,False"_s << QStringList{u","_s, u"futuu"_s, u"False"_s};
    QTest::newRow("quoted blank kept") << u"\" \", bunsi , False"_s << QStringList{u" "_s, u"bunsi"_s, u"False"_s};
    QTest::newRow("doubled quote") << u"\"a\"\"b\",x"_s << QStringList{u"a\"b"_s, u"x"_s};
    QTest::newRow("empty fields") << u",,"_s << QStringList{u""_s, u""_s, u""_s};
    QTest::newRow("japanese") << u"\"×\",futuu,False"_s << QStringList{u"×"_s, u"futuu"_s, u"False"_s};
    QTest::newRow("unclosed quote") << u"\"abc,def"_s << QStringList{u"abc,def"_s};
    QTest::newRow("empty line") << QString() << QStringList{};
}

void TestBase::splitLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(splitDataLine(line), fields);
}

void TestBase::formatLineReadsBack_data()
{
    QTest::addColumn<QStringList>("fields");
    // Each row holds something formatDataLine must quote or keep: a comma, a lone blank, a quote,
    // or a single empty field that must not read back as no fields at all.
    QTest::newRow("plain") << QStringList{u"x"_s, u"futuu"_s, u"True"_s};
    QTest::newRow("comma") << QStringList{u","_s, u"futuu"_s, u"False"_s};
    QTest::newRow("hole") << QStringList{u" "_s, u"bunbo"_s, u"False"_s};
    QTest::newRow("quote") << QStringList{u"\""_s, u"futuu"_s, u"False"_s};
    QTest::newRow("single empty") << QStringList{u""_s};
}

void TestBase::formatLineReadsBack()
{
    QFETCH(QStringList, fields);
    // A round trip: what is formatted must split back into the same fields.
    QCOMPARE(splitDataLine(formatDataLine(fields)), fields);
}

void TestBase::flags()
{
    // Only the exact word True counts; other cases and other truthy spellings are refused.
    QVERIFY(isFlagSet(u"True"));
    QVERIFY(!isFlagSet(u"true"));
    QVERIFY(!isFlagSet(u"False"));
    QVERIFY(!isFlagSet(u"1"));
    QCOMPARE(flagField(true), u"True"_s);
    QCOMPARE(flagField(false), u"False"_s);
}

void TestBase::cp932Symbols()
{
    // windows-31j, not plain Shift_JIS: these differ between the two.
    QCOMPARE(toCp932(u"×"), QByteArray("\x81\x7e"));
    QCOMPARE(toCp932(u"∥"), QByteArray("\x81\x61"));
    QCOMPARE(toCp932(u"－"), QByteArray("\x81\x7c"));
    QCOMPARE(toCp932(u"～"), QByteArray("\x81\x60"));
    QCOMPARE(fromCp932("\x87\x40"), u"①"_s);
    // cp932Code gives the byte's value for ASCII, the two bytes as one number for a double-byte
    // character, and -1 for a character the code page lacks.
    QCOMPARE(cp932Code(u'A'), 65);
    QCOMPARE(cp932Code(u'×'), 0x817e);
    QCOMPARE(cp932Code(QChar(0x00e9)), -1);
}

void TestBase::writtenBytesAreExact()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.dat"_s);
    // The expected bytes have CR LF endings and unpadded fields, and only the comma field is
    // quoted; the second line's field is written as two windows-31j bytes.
    QVERIFY(writeDataFile(path, {{u"2"_s, u"futuu"_s, u"False"_s}, {u"×"_s, u"futuu"_s, u"False"_s},
                                 {u","_s, u"bunbo"_s, u"True"_s}}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("2,futuu,False\r\n\x81\x7e,futuu,False\r\n\",\",bunbo,True\r\n"));
}

void TestBase::readerAcceptsLfAndMissingLastEnd()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b.dat"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Mixed endings: the first line ends in LF alone, the second in CR LF and the third in
    // nothing, yet all three are read, with the blanks around "2" dropped.
    f.write("a,1\nb , 2\r\n\x81\x7e,3");
    f.close();
    const auto lines = readDataFile(path);
    QVERIFY(lines.has_value());
    QCOMPARE(lines->size(), 3);
    QCOMPARE(lines->at(1), (QStringList{u"b"_s, u"2"_s}));
    QCOMPARE(lines->at(2), (QStringList{u"×"_s, u"3"_s}));
    // A missing file gives no value rather than an empty list.
    QVERIFY(!readDataFile(dir.filePath(u"missing.dat"_s)).has_value());
}

void TestBase::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"c.dat"_s);
    QVERIFY(writeTextLines(path, {u"old"_s}));
    QString error;
    bool written = true;
    {
        // The disk gives out after 64 bytes: the write fails half-way.
        FileSizeLimit limit(64);
        // Two hundred characters cannot fit under a 64-byte limit; the limit ends at the closing
        // brace, before the checks read anything.
        written = writeTextLines(path, {QString(200, u'x')}, &error);
    }
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    // The old content is intact, and the folder, hidden names included, holds only c.dat, so no
    // temporary file was left behind.
    QCOMPARE(readTextLines(path).value(), QStringList{u"old"_s});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"c.dat"_s});
}

void TestBase::writeFailureSaysWhy_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("failure");
    QTest::newRow("written") << u"plain"_s << int(WriteFailure::None);
    // "full" allows only 4 bytes, "file folder" puts a plain file where the folder should be, "no
    // folder" names a folder that does not exist, and "folder target" makes the target itself a
    // folder.
    QTest::newRow("disk full") << u"full"_s << int(WriteFailure::NoSpace);
    QTest::newRow("folder is a file") << u"file folder"_s << int(WriteFailure::NotWritable);
    QTest::newRow("folder gone") << u"no folder"_s << int(WriteFailure::NotWritable);
    QTest::newRow("target is a folder") << u"folder target"_s << int(WriteFailure::NotWritable);
}

void TestBase::writeFailureSaysWhy()
{
    QFETCH(QString, setup);
    QFETCH(int, failure);
    QTemporaryDir dir;
    QString path = dir.filePath(u"a.dat"_s);
    if (setup == u"file folder") {
        QFile f(dir.filePath(u"kaitou"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        path = dir.filePath(u"kaitou/a.dat"_s);
    } else if (setup == u"no folder") {
        path = dir.filePath(u"gone/a.dat"_s);
    } else if (setup == u"folder target") {
        QVERIFY(QDir().mkpath(path + u"/inside"_s));
    }
    // got starts as Other so that a writer that never sets it fails the comparison.
    WriteFailure got = WriteFailure::Other;
    QString error;
    bool written = false;
    {
        std::optional<FileSizeLimit> limit;
        if (setup == u"full")
            limit.emplace(4);
        written = writeFileAtomically(path, "0123456789\r\n", &error, &got);
    }
    QCOMPARE(int(got), failure);
    QCOMPARE(written, failure == int(WriteFailure::None));
    // An error text is given exactly when the write failed.
    QCOMPARE(error.isEmpty(), written);
    // Nothing half-written stays beside the file.
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // A temporary file is named after the target plus a dot and a suffix, so any name starting
    // "a.dat." is a leftover.
    for (const QString &name : left)
        QVERIFY2(!name.startsWith(u"a.dat."_s), qPrintable(name));
}

void TestBase::readerTakesOnlyBoundedRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    QTest::newRow("a file within the bound") << u"file"_s << true;
    // The bound is inclusive: 100 bytes are read and 101 are refused.
    QTest::newRow("exactly the bound") << u"bound"_s << true;
    QTest::newRow("one byte more") << u"over"_s << false;
    QTest::newRow("a pipe") << u"fifo"_s << false;
    QTest::newRow("a folder") << u"folder"_s << false;
    QTest::newRow("missing") << u"missing"_s << false;
    // A link would show whatever it points at as one of our files.
    QTest::newRow("a link to a file") << u"link"_s << false;
}

void TestBase::readerTakesOnlyBoundedRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, read);
    constexpr qint64 bound = 100;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"YKNo_252.dat"_s);
    const auto write = [](const QString &p, const QByteArray &bytes) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QByteArray bytes = "3 0 1\r\n";
    if (kind == u"file") {
        write(path, bytes);
    } else if (kind == u"bound" || kind == u"over") {
        bytes = QByteArray(kind == u"bound" ? bound : bound + 1, 'x');
        write(path, bytes);
    } else if (kind == u"fifo") {
        // Read like any file, it would wait here for a writer for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"link") {
        write(dir.filePath(u"target"_s), bytes);
        QVERIFY(QFile::link(dir.filePath(u"target"_s), path));
    }
    // The raw reader and the line reader must agree on every kind; for refused kinds only the
    // absence of a value is checked.
    const std::optional<QByteArray> got = readRegularFile(path, bound);
    QCOMPARE(got.has_value(), read);
    if (read)
        QCOMPARE(*got, bytes);
    QCOMPARE(readTextLines(path, bound).has_value(), read);
}

void TestBase::temporaryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    // A temporary name is the file's own name, a dot and exactly six letters or digits; five or
    // seven characters, a "-" or another file's name are refused.
    QTest::newRow("as a save leaves it") << u"YKNo_252.dat.rbmQgZ"_s << true;
    QTest::newRow("digits") << u"YKNo_252.dat.012345"_s << true;
    QTest::newRow("the file itself") << u"YKNo_252.dat"_s << false;
    QTest::newRow("five letters") << u"YKNo_252.dat.rbmQg"_s << false;
    QTest::newRow("seven letters") << u"YKNo_252.dat.rbmQgZZ"_s << false;
    QTest::newRow("not a letter") << u"YKNo_252.dat.rbm-gZ"_s << false;
    QTest::newRow("another file's") << u"YKNo_253.dat.rbmQgZ"_s << false;
}

void TestBase::temporaryNames()
{
    QFETCH(QString, name);
    QFETCH(bool, ours);
    QCOMPARE(isTemporaryNameFor(name, u"YKNo_252.dat"), ours);
}

void TestBase::failureLogLinesAndBound()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"state/tesmal/tesmal.log"_s);
    // The 200-byte limit is small enough that the six later lines force a rotation.
    FailureLog log(u"peskar"_s, path, 200);
    // The folders are made on the first line.
    log.record(u"/home/a/Documents/QelSoft2/kaitou/Yk252_3_1_1.dat"_s, u"could not be written: No space"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString first = QString::fromUtf8(file.readAll());
    file.close();
    // The line ends with " program: file: reason" and a newline, and its first word must parse as
    // an ISO date and time.
    QVERIFY2(first.endsWith(u" peskar: /home/a/Documents/QelSoft2/kaitou/Yk252_3_1_1.dat: could not be written: No space\n"_s),
             qPrintable(first));
    QVERIFY(QDateTime::fromString(first.section(u' ', 0, 0), Qt::ISODate).isValid());
    // The folder made for the log must not be readable by group or others.
    QCOMPARE(QFileInfo(QFileInfo(path).path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());

    // Past the limit the log starts afresh and keeps one previous file.
    for (int i = 0; i < 6; ++i)
        log.record(u"講座/DK252_3.dat"_s, u"missing %1"_s.arg(i));
    // Both the current log and ".1" stay within 200 bytes and are not empty, no ".2" is ever made,
    // and the newest line, "missing 5", is in the current file.
    for (const QString &name : {path, path + u".1"_s}) {
        QVERIFY2(QFileInfo(name).size() <= 200, qPrintable(name));
        QVERIFY(QFileInfo(name).size() > 0);
    }
    QVERIFY(!QFileInfo::exists(path + u".2"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains(u"講座/DK252_3.dat: missing 5"_s));
}

void TestBase::failureLogRefusesLinksAndSaysSoOnce()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"elsewhere.txt"_s);
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString path = dir.filePath(u"tesmal.log"_s);
    // The log path is a symbolic link to elsewhere.txt; recording twice must leave that file
    // empty.
    QVERIFY(QFile::link(target, path));
    FailureLog log(u"nolva"_s, path);
    log.record(u"a"_s, u"b"_s);
    log.record(u"c"_s, u"d"_s);
    QCOMPARE(QFileInfo(target).size(), 0);
    // A log that cannot be written does not stop the next message.
    ScriptedDialogs dialogs;
    // ScriptedDialogs::logFailure records before passing on, so its list holds the failure
    // whatever the log does with it.
    dialogs.setFailureLog(&log);
    dialogs.logFailure(u"x.dat"_s, u"unreadable"_s);
    QCOMPARE(dialogs.failures().size(), 1);
    QCOMPARE(dialogs.failures().first().file, u"x.dat"_s);
}

void TestBase::failureLogPathFollowsXdgState_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("path");
    QTest::newRow("state set") << QByteArray("/var/st") << QByteArray("/home/a") << u"/var/st/tesmal/tesmal.log"_s;
    QTest::newRow("state unset") << QByteArray() << QByteArray("/home/a") << u"/home/a/.local/state/tesmal/tesmal.log"_s;
    // A relative XDG_STATE_HOME is passed over for the home fallback, and with neither variable
    // the path is empty.
    QTest::newRow("relative state ignored") << QByteArray("st") << QByteArray("/home/a")
                                            << u"/home/a/.local/state/tesmal/tesmal.log"_s;
    QTest::newRow("no home") << QByteArray() << QByteArray() << QString();
}

void TestBase::failureLogPathFollowsXdgState()
{
    QFETCH(QByteArray, state);
    QFETCH(QByteArray, home);
    QFETCH(QString, path);
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("XDG_STATE_HOME", state);
    qputenv("HOME", home);
    const QString got = FailureLog::standardPath();
    // Both variables are put back before QCOMPARE, which returns from the function when it fails.
    qputenv("XDG_STATE_HOME", oldState);
    qputenv("HOME", oldHome);
    QCOMPARE(got, path);
}

void TestBase::fileProblems_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");
    QTest::newRow("fine") << u"file"_s << QString();
    QTest::newRow("missing") << u"missing"_s << u"does not exist"_s;
    QTest::newRow("link") << u"link"_s << u"is a symbolic link"_s;
    QTest::newRow("folder") << u"folder"_s << u"is not a regular file"_s;
    // The size limit is 4, so the 5-byte file is too large and the 1-byte one is fine.
    QTest::newRow("too large") << u"large"_s << u"is larger than 4 bytes"_s;
}

void TestBase::fileProblems()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"f.dat"_s);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Every row writes f.dat first; "missing", "link" and "folder" then aim the path
        // elsewhere, the link at l.dat pointing to f.dat.
        f.write(kind == u"large" ? "12345" : "1");
    }
    QString path = file;
    if (kind == u"missing")
        path = dir.filePath(u"none.dat"_s);
    else if (kind == u"link")
        QVERIFY(QFile::link(file, path = dir.filePath(u"l.dat"_s)));
    else if (kind == u"folder")
        path = dir.path();
    QCOMPARE(describeFileProblem(path, 4), problem);
}

void TestBase::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status"); // -1: the program goes on
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const auto row = [](const char *name, QStringList args, int status, const char *out, const char *err) {
        // argv[0] is the program's path. The expected out and err are substrings, and an empty one
        // means that stream must stay empty.
        QTest::newRow(name) << (QStringList{u"/usr/bin/peskar"_s} + args) << status << QString::fromLatin1(out)
                            << QString::fromLatin1(err);
    };
    row("nothing", {}, -1, "", "");
    row("--version", {u"--version"_s}, 0, "peskar 1.2.3\n", "");
    row("-v", {u"-v"_s}, 0, "peskar 1.2.3\n", "");
    row("--help", {u"--help"_s}, 0, "Usage: peskar [options]", "");
    // Even with -h first, an unknown option ends with status 2 and no help text.
    row("-h before anything else", {u"-h"_s, u"--bogus"_s}, 2, "", "Unknown option 'bogus'");
    // Qt's own -platform and -display options, with their values, are passed over rather than
    // refused.
    row("Qt's platform option", {u"-platform"_s, u"offscreen"_s}, -1, "", "");
    row("Qt's display option with help", {u"-display"_s, u":1"_s, u"--help"_s}, 0, "Usage: peskar", "");
    row("unknown option", {u"--frobnicate"_s}, 2, "", "Try 'peskar --help'.");
    row("an argument", {u"12345"_s}, 2, "", "takes no arguments: 12345");
}

void TestBase::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const CommandLineAnswer answer =
        readProgramCommandLine(arguments, {u"peskar"_s, u"1.2.3"_s, u"Problems on the angles of stars."_s});
    // exitStatus is empty when the program should go on, which the rows write as -1.
    QCOMPARE(answer.exitStatus.value_or(-1), status);
    QVERIFY2(out.isEmpty() ? answer.out.isEmpty() : answer.out.contains(out), qPrintable(answer.out));
    QVERIFY2(err.isEmpty() ? answer.err.isEmpty() : answer.err.contains(err), qPrintable(answer.err));
    // A help text must carry the summary and --version but none of Qt's options.
    if (arguments.contains(u"--help"_s)) {
        for (const QString &expected : {u"Problems on the angles of stars."_s, u"--version"_s})
            QVERIFY2(answer.out.contains(expected), qPrintable(answer.out));
        // Qt's own options are the toolkit's, not listed as ours.
        QVERIFY(!answer.out.contains(u"platform"_s));
    }
}

void TestBase::scriptedDialogsRecordAndAnswer()
{
    ScriptedDialogs dialogs;
    // With one scripted Yes, q1 gets it. The script is then empty, so q2 gets No and q3 Cancel,
    // and askYesNo and askRetry both report these as false.
    dialogs.script(DialogAnswer::Yes);
    QVERIFY(dialogs.askYesNo(u"q1"_s, DialogIcon::Warning));
    QVERIFY(!dialogs.askYesNo(u"q2"_s, DialogIcon::Question));
    QVERIFY(!dialogs.askRetry(u"q3"_s));
    // message is recorded like a question, with its icon and title.
    dialogs.message(u"m"_s, DialogIcon::Exclamation, u"T"_s);
    QCOMPARE(dialogs.texts(), (QStringList{u"q1"_s, u"q2"_s, u"q3"_s, u"m"_s}));
    QCOMPARE(dialogs.shown().last().icon, DialogIcon::Exclamation);
    QCOMPARE(dialogs.shown().last().title, u"T"_s);
}

void TestBase::japaneseFacesMapToInstalledOnes()
{
    registerJapaneseFaces();
    // Each face name the forms use must substitute, compared case-insensitively, to its IPA
    // counterpart.
    QCOMPARE(QFont::substitute(QString::fromUtf16(kFaceMincho)).toLower(), u"ipamincho"_s);
    QCOMPARE(QFont::substitute(QString::fromUtf16(kFacePMincho)).toLower(), u"ipapmincho"_s);
    QCOMPARE(QFont::substitute(QString::fromUtf16(kFaceGothic)).toLower(), u"ipagothic"_s);
    QCOMPARE(QFont::substitute(QString::fromUtf16(kFacePGothic)).toLower(), u"ipapgothic"_s);
    // The faces are there to be found: the set-up installs them.
    const QStringList families = QFontDatabase::families();
    for (const QString &face : {u"IPAMincho"_s, u"IPAPMincho"_s, u"IPAGothic"_s, u"IPAPGothic"_s})
        QVERIFY2(families.contains(face), qPrintable(face));
}

// The trace is what the outside latency figures are read from: each input
// once, though a child passes it on to its window, and only the first paint
// of a window after it.
void TestBase::latencyTraceWritesEachInputOnceAndTheNextPaint()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"trace"_s);
    qputenv("TESMAL_LATENCY_TRACE", QFile::encodeName(path));
    // The variable is read only at installation, so it can be unset at once; unique_ptr deletes
    // the trace, and closes the file, when the test ends.
    std::unique_ptr<QObject> trace(installLatencyTrace(*QCoreApplication::instance()));
    qunsetenv("TESMAL_LATENCY_TRACE");
    QVERIFY(trace);

    QWidget window;
    window.setObjectName(u"Outer"_s);
    auto *field = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto lines = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    };
    // The window's first paint gives the first line, written before any input.
    QTRY_COMPARE(lines().size(), 1);
    field->setFocus();
    window.update();
    QTest::qWait(50); // paints after the first one, with no input between, are not written
    // The focus change and the update cause paints, but no input came between them, so there is
    // still one line.
    QCOMPARE(lines().size(), 1);
    // A line edit passes Return on to its window.
    QTest::keyClick(field, Qt::Key_Return);
    window.update();
    // KeyPress and KeyRelease give one line each, though each event reaches both the line edit and
    // the window, and the update's paint gives the fourth.
    QTRY_COMPARE(lines().size(), 4);
    // Waits so that any stray fifth line would show up.
    QTest::qWait(50);

    const QStringList got = lines();
    QCOMPARE(got.size(), 4);
    const QStringList expected = {u"paint Outer"_s, u"input KeyPress Outer"_s, u"input KeyRelease Outer"_s,
                                  u"paint Outer"_s};
    qint64 before = 0;
    for (int i = 0; i < got.size(); ++i) {
        QStringList words = got[i].split(u' ');
        // The stamp is the second word of each line. It is taken out and checked never to go
        // backwards, and the remaining words must match.
        QCOMPARE(words.size(), expected[i].count(u' ') + 2);
        const qint64 at = words.takeAt(1).toLongLong();
        QVERIFY(at >= before);
        before = at;
        QCOMPARE(words.join(u' '), expected[i]);
    }
}

// QTEST_MAIN makes the QApplication that the widgets and the event filter need.
QTEST_MAIN(TestBase)
#include "tst_base.moc"
