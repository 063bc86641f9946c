/*
 * Tests the item list: which document names become entries, how entries are ordered for Japanese,
 * how the list is built from the program folder, the content folder or a disc through the name
 * table, and how the KenSa and Kensa2 windows respond to real mouse, key and input-method events.
 * Course lays out a throwaway installation. Logic-level tests drive ItemList directly and use
 * FakeHost to record what it asks of the windows. Window-level tests go through the Windows
 * helper, whose services record opened explanations and the end of the program. Walk rows list
 * steps alongside the colours, caption, selection and text expected after each step.
 */
#include "base/appsetup.h"
#include "base/formkit.h"
#include "base/scripteddialogs.h"
#include "base/twips.h"
#include "explain/itemlist.h"
#include "explain/kensa.h"
#include "shell/fakevolumes.h"
#include "shell/storage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// The only message expected when the content check fails for a disc; contentCheck compares it as a
// prefix and missingDiscEndsTheProgram compares it exactly.
const QString kWrongDisc = u"正しい CD-ROM が入っていますか？"_s;
// These three are the captions Kensa2's Command2 takes during a search;
// searchGreysTheListWhileItRuns treats kEnd as the sign that the last entry was reached.
const QString kStart = u"検索（開始）"_s;
const QString kContinue = u"検索（続行）"_s;
const QString kEnd = u"検索（終了）"_s;

// The parent folders are made first so fixtures can sit in nested folders such as program/Qelfile.
// The default bytes are a minimal RTF body, so every fixture is non-empty. A failed open stops the
// whole run through qFatal instead of failing a single row.
void writeFile(const QString &path, const QByteArray &bytes = "{\\rtf1 x}")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture");
    file.write(bytes);
}

// An installed copy in a temporary folder: the program folder with its
// media configuration and document folder, the content folder beside it
// (or a disc), and a name table filled as documents are added.
struct Course
{
    // Everything under root is removed with the Course, so no fixture outlives its test.
    QTemporaryDir root;
    StorageState state;
    FakeVolumes volumes;
    ScriptedDialogs dialogs;
    // Storage is built from state, dialogs and volumes, so those members must stay declared above
    // it: members are initialised in declaration order.
    Storage storage{state, StorageServices{Program::Peskar, &dialogs, &volumes, {}}};
    // record fills Entries by index; unused slots keep their defaults, and the building rows show
    // that a slot with an empty file name ends the table.
    std::unique_ptr<ExplanationNameTable> names = std::make_unique<ExplanationNameTable>();
    // This is the next free slot in names->Entries. Callers must not record more than
    // ExplanationNameTable::kCapacity entries; fullTable fills the table exactly.
    int records = 0;

    // The contentCheck rows show that a first field of "Yes" makes the content come from a disc. A
    // null QByteArray skips writing CDFD.dat, which gives the "media configuration gone" case; an
    // empty but non-null array would still write the file.
    explicit Course(const QByteArray &mediaConfig = "\"No\",\"No\"\r\n")
    {
        state.ProgramFolder = root.filePath(u"program"_s);
        QDir().mkpath(state.ProgramFolder);
        if (!mediaConfig.isNull())
            writeFile(root.filePath(u"program/data/CDFD.dat"_s), mediaConfig);
    }

    QString programDocuments() const { return root.filePath(u"program/Qelfile"_s); }
    QString contentDocuments() const { return root.filePath(u"program/CDROM/QELFILE"_s); }

    // The file comes second in the stored pair, so Entries holds {name, file}, which is the
    // reverse of this method's parameter order.
    void record(const QString &file, const QString &name) { names->Entries[records++] = {name, file}; }

    // "p:file" or "c:file": a document in the program's or the content's folder.
    void add(const QString &where)
    {
        // Only "p:" is tested, so any other prefix lands in the content folder. mid(2) then drops
        // the prefix, for example "c:8.rtf" becomes program/CDROM/QELFILE/8.rtf.
        const QString folder = where.startsWith(u"p:") ? programDocuments() : contentDocuments();
        writeFile(QDir(folder).filePath(where.mid(2)));
    }

    // One document per name in the program folder, each with its record.
    void addNamed(const QStringList &entries)
    {
        // Files are named d0.rtf, d1.rtf, and so on in the order given, so with kWalkEntries
        // d3.rtf carries えのぐ. ".rtf" is added to each name because the entry is cut at the first
        // ".rtf".
        int n = 0;
        for (const QString &entry : entries) {
            const QString file = u"d%1.rtf"_s.arg(n++);
            writeFile(QDir(programDocuments()).filePath(file));
            record(file, entry + u".rtf"_s);
        }
    }
};

// Records what the steps ask of the windows.
struct FakeHost final : ItemListHost
{
    // This must be set right after ItemList is built with this host, because letPendingEventsRun
    // dereferences it.
    ItemList *list = nullptr;
    QList<ItemListState> atPendingEvents;
    QStringList shown;
    QList<QStringList> printed;

    // A snapshot is taken every time the list yields during a long step, so tests can see the
    // states it passes through, not only the final one.
    void letPendingEventsRun() override { atPendingEvents << list->state(); }
    void focusText1() override {}
    void focusCommand2() override {}
    void focusList1() override {}
    void showKensa2() override {}
    void hideKensa2() override {}
    void hideKenSa() override {}
    void ShowExplanation(const QString &name) override { shown << name; }
    void printLines(const QStringList &lines) override { printed << lines; }
};

// One step of a walk through the search window and what every button of
// Kensa2 shows after it. `colours` holds one letter per button, Y for light
// yellow and G for grey, in the order of kButtons.
struct Step
{
    // One of the words act understands: "open", "検索", "type …", "enter", or a Kensa2 button name.
    QString action;
    QString colours;
    QString caption;
    // The row of List1 that must be current and selected after the step.
    int selected;
    // The text expected both in Text1 and in the list state's SearchText.
    QString text1;
};
using Walk = QList<Step>;

// The order must match the letters of Step::colours; searchWalk reads exactly seven of them by
// index.
const char *const kButtons[] = {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6_0", "Command6_1"};

// Entries whose order is plain: the kana rows あ い う え お.
const QStringList kWalkEntries = {u"あさがお"_s, u"いちご"_s, u"うさぎ"_s, u"えのぐ"_s, u"おさら"_s};

// Japanese text arrives as the input method commits it.
void type(QWidget *box, const QString &text)
{
    // A commit string with no preedit text inserts straight into the box, the same way a finished
    // conversion would.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

QPushButton *button(QWidget *window, const char *name)
{
    // Buttons are found by object name. A typo in kButtons or in a walk action stops the run
    // through qFatal instead of failing one comparison.
    auto *found = window->findChild<QPushButton *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no button %s", name);
    return found;
}

} // namespace

// Registering Walk as a metatype lets QTest::addColumn<Walk> and QFETCH carry whole walks as row
// data.
Q_DECLARE_METATYPE(Walk)

class TestItemList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void filter_data();
    void filter();
    void order_data();
    void order();
    void building_data();
    void building();
    void contentCheck_data();
    void contentCheck();
    void fullTable();
    void searchGreysTheListWhileItRuns();
    void printingLines();

    void windowsAsDesigned_data();
    void windowsAsDesigned();
    void placement();
    void searchWalk_data();
    void searchWalk();
    void hitOpensTheExplanation();
    void fileLoad_data();
    void fileLoad();
    void emptySearchTextKeepsTheFocusInText1();
    void emptyList();
    void hidingKeepsTheList_data();
    void hidingKeepsTheList();
    void missingDiscEndsTheProgram();
    void printsToPdfWithoutPrinter();

private:
    // course is constructed first, from mediaConfig, and the entries are added before make, so
    // ItemListWindows sees them when the list is first built.
    struct Windows
    {
        Course course;
        QStringList shown;
        bool ended = false;
        // windows is declared last, so it is destroyed before shown, ended and course, which its
        // lambdas and references point into.
        std::unique_ptr<ItemListWindows> windows;

        explicit Windows(const QStringList &entries = {}, const QByteArray &mediaConfig = "\"No\",\"No\"\r\n")
            : course(mediaConfig)
        {
            course.addNamed(entries);
        }
        // Kept apart from the constructor so a test can pass its own PrintServices. The lambdas
        // capture this, so the Windows object must outlive the windows it makes.
        void make(PrintServices print = {})
        {
            ItemListServices services;
            services.showExplanation = [this](const QString &name) { shown << name; };
            services.endProgram = [this] { ended = true; };
            services.print = std::move(print);
            windows = std::make_unique<ItemListWindows>(course.storage, *course.names, course.dialogs,
                                                        std::move(services));
        }
    };
    static void act(Windows &w, const QString &action);
};

// Called once before any test so every window built later has the faces registered.
void TestItemList::initTestCase()
{
    registerJapaneseFaces();
    // The old handler is kept in a static because the lambda below cannot capture:
    // QtMessageHandler is a plain function pointer.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    // Messages containing "does not support raise()" are dropped; every other message goes to the
    // previous handler.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.contains(u"does not support raise()"_s))
            previous(type, context, text);
    });
}

void TestItemList::cleanup()
{
    // Widgets deleted with deleteLater are destroyed at the end of each test rather than piling up
    // into the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The rows fix the filter. Names starting with F, K, k, [ or full-width ［, or with 解答, are
// dropped, while f, full-width Ｆ and 解 alone pass. The entry is the text before the first ".rtf",
// matched case-sensitively, and a name without ".rtf" gives none.
void TestItemList::filter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("entry"); // "-" for none

    QTest::newRow("plain") << u"外角.rtf"_s << u"外角"_s;
    QTest::newRow("F") << u"F252_3_1.rtf"_s << u"-"_s;
    QTest::newRow("K") << u"Key.rtf"_s << u"-"_s;
    QTest::newRow("k") << u"kotae.rtf"_s << u"-"_s;
    QTest::newRow("[") << u"[1].rtf"_s << u"-"_s;
    QTest::newRow("wide [") << u"［1］.rtf"_s << u"-"_s;
    QTest::newRow("解答") << u"解答例.rtf"_s << u"-"_s;
    QTest::newRow("f passes") << u"fig.rtf"_s << u"fig"_s;
    QTest::newRow("wide F passes") << u"Ｆ図.rtf"_s << u"Ｆ図"_s;
    QTest::newRow("解 alone passes") << u"解き方.rtf"_s << u"解き方"_s;
    QTest::newRow("before the first .rtf") << u"a.rtf.rtf"_s << u"a"_s;
    QTest::newRow(".rtf inside") << u"a.rtfb"_s << u"a"_s;
    QTest::newRow("no .rtf") << u"メモ.txt"_s << u"-"_s;
    QTest::newRow("case counts") << u"図.RTF"_s << u"-"_s;
    QTest::newRow("no name") << u""_s << u"-"_s;
}

void TestItemList::filter()
{
    QFETCH(QString, name);
    QFETCH(QString, entry);
    // value_or turns "no entry" into "-", so one string column covers both outcomes.
    QCOMPARE(itemEntryFor(name).value_or(u"-"_s), entry);
}

// The rows fix the ordering. Katakana interleaves with hiragana, and kanji follow kana. Digits
// compare by value across full-width and ASCII, so 1 < ２ < １０. Equal-valued names keep a fixed
// order: "01" comes before "1", and duplicates stay.
void TestItemList::order_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("katakana among hiragana") << QStringList{u"さくら"_s, u"カメ"_s, u"あめ"_s, u"いぬ"_s}
                                             << QStringList{u"あめ"_s, u"いぬ"_s, u"カメ"_s, u"さくら"_s};
    QTest::newRow("kanji after kana, by reading")
        << QStringList{u"三角形"_s, u"角"_s, u"かど"_s, u"円"_s, u"内角"_s}
        << QStringList{u"かど"_s, u"円"_s, u"角"_s, u"三角形"_s, u"内角"_s};
    QTest::newRow("numbers by value") << QStringList{u"説明補１０"_s, u"説明補２"_s, u"説明補1"_s}
                                      << QStringList{u"説明補1"_s, u"説明補２"_s, u"説明補１０"_s};
    QTest::newRow("alike names keep one order") << QStringList{u"1"_s, u"01"_s, u"1"_s}
                                                << QStringList{u"01"_s, u"1"_s, u"1"_s};
}

void TestItemList::order()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    // The sort is done in place on the fetched copy.
    ItemOrder().sort(names);
    QCOMPARE(names, expected);
}

// The rows check that filtered names are never listed and that documents without a record, or
// whose record lacks ".rtf", are left out. Only the first record of a file counts, and an empty
// file name stops the lookup. A file in both folders appears once, while two content files sharing
// one name appear twice. Only .rtf files of any case count, not hidden files or folders. The
// result is sorted.
void TestItemList::building_data()
{
    QTest::addColumn<QStringList>("documents"); // "p:file" program folder, "c:file" content
    QTest::addColumn<QStringList>("records");   // "file=name"
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("filtered names never listed")
        << QStringList{u"p:1.rtf"_s, u"p:2.rtf"_s, u"p:3.rtf"_s, u"p:4.rtf"_s, u"p:5.rtf"_s, u"p:6.rtf"_s,
                       u"p:7.rtf"_s, u"c:8.rtf"_s}
        << QStringList{u"1.rtf=F1.rtf"_s, u"2.rtf=K1.rtf"_s, u"3.rtf=k1.rtf"_s, u"4.rtf=[1].rtf"_s,
                       u"5.rtf=［1］.rtf"_s, u"6.rtf=解答1.rtf"_s, u"7.rtf=f1.rtf"_s, u"8.rtf=解答2.rtf"_s}
        << QStringList{u"f1"_s};
    QTest::newRow("no record, no .rtf in the name")
        << QStringList{u"p:a.rtf"_s, u"p:b.rtf"_s, u"p:c.rtf"_s}
        << QStringList{u"b.rtf=メモ.txt"_s, u"c.rtf=外角.rtf"_s} << QStringList{u"外角"_s};
    QTest::newRow("first record of a file wins")
        << QStringList{u"p:a.rtf"_s} << QStringList{u"a.rtf=内角.rtf"_s, u"a.rtf=外角.rtf"_s}
        << QStringList{u"内角"_s};
    QTest::newRow("a record without a file ends the table")
        << QStringList{u"p:a.rtf"_s, u"p:b.rtf"_s}
        << QStringList{u"a.rtf=内角.rtf"_s, u"=空.rtf"_s, u"b.rtf=外角.rtf"_s} << QStringList{u"内角"_s};
    QTest::newRow("in both folders listed once")
        << QStringList{u"p:a.rtf"_s, u"c:a.rtf"_s, u"c:b.rtf"_s}
        << QStringList{u"a.rtf=内角.rtf"_s, u"b.rtf=外角.rtf"_s} << QStringList{u"外角"_s, u"内角"_s};
    QTest::newRow("two content documents of one name")
        << QStringList{u"c:x.rtf"_s, u"c:y.rtf"_s}
        << QStringList{u"x.rtf=外角.rtf"_s, u"y.rtf=外角.rtf"_s} << QStringList{u"外角"_s, u"外角"_s};
    QTest::newRow("only .rtf files, of any case, not hidden")
        << QStringList{u"p:a.RTF"_s, u"p:b.txt"_s, u"p:.c.rtf"_s, u"p:d.rtf/x"_s}
        << QStringList{u"a.RTF=錯角.rtf"_s, u"b.txt=円.rtf"_s, u".c.rtf=隠れ.rtf"_s, u"d.rtf=箱.rtf"_s}
        << QStringList{u"錯角"_s};
    QTest::newRow("sorted for Japanese")
        << QStringList{u"p:1.rtf"_s, u"p:2.rtf"_s, u"c:3.rtf"_s, u"c:4.rtf"_s}
        << QStringList{u"1.rtf=三角形.rtf"_s, u"2.rtf=えのぐ.rtf"_s, u"3.rtf=カメ.rtf"_s, u"4.rtf=円.rtf"_s}
        << QStringList{u"えのぐ"_s, u"カメ"_s, u"円"_s, u"三角形"_s};
}

void TestItemList::building()
{
    QFETCH(QStringList, documents);
    QFETCH(QStringList, records);
    QFETCH(QStringList, expected);

    Course course;
    for (const QString &document : std::as_const(documents))
        course.add(document);
    for (const QString &record : std::as_const(records))
        course.record(record.section(u'=', 0, 0), record.section(u'=', 1));
    FakeHost host;
    ItemList list(host);
    host.list = &list;

    // A successful build must also show no dialog, so problems with the layout cannot pass
    // silently.
    QCOMPARE(list.Build(course.storage, *course.names), ItemListBuild::Built);
    QCOMPARE(list.entries(), expected);
    QCOMPARE(list.ItemCount(), expected.size());
    QVERIFY(course.dialogs.shown().isEmpty());
}

// With "No" first, the content folder's documents are listed. With "Yes", a disc volume is needed;
// only the disc's qelfile is listed, and the content folder is ignored. A missing disc or
// configuration shows one message and the build fails.
void TestItemList::contentCheck_data()
{
    QTest::addColumn<QByteArray>("mediaConfig");
    QTest::addColumn<QString>("discLabel"); // empty: no disc
    QTest::addColumn<bool>("built");
    QTest::addColumn<QString>("message");    // start of the one message, or empty
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("content folder") << QByteArray("\"No\",\"No\"") << QString() << true << QString()
                                    << QStringList{u"内角"_s, u"付録"_s};
    QTest::newRow("disc of lower-case label") << QByteArray("\"Yes\",\"No\"") << u"velsha"_s << true
                                              << QString() << QStringList{u"円"_s, u"内角"_s};
    QTest::newRow("no disc") << QByteArray("\"Yes\",\"No\"") << QString() << false << kWrongDisc << QStringList{};
    QTest::newRow("another disc") << QByteArray("\"Yes\",\"Yes\"") << u"MUSIC"_s << false << kWrongDisc
                                  << QStringList{};
    QTest::newRow("media configuration gone") << QByteArray() << QString() << false
                                              << u"どれかアンインストールされた際"_s << QStringList{};
}

void TestItemList::contentCheck()
{
    QFETCH(QByteArray, mediaConfig);
    QFETCH(QString, discLabel);
    QFETCH(bool, built);
    QFETCH(QString, message);
    QFETCH(QStringList, entries);

    Course course(mediaConfig);
    course.add(u"p:a.rtf"_s);
    course.record(u"a.rtf"_s, u"内角.rtf"_s);
    course.add(u"c:b.rtf"_s);
    course.record(u"b.rtf"_s, u"付録.rtf"_s);
    // The disc is an ordinary folder with a lower-case qelfile; it only counts once it is
    // registered as an optical volume below.
    const QString disc = course.root.filePath(u"disc"_s);
    writeFile(disc + u"/qelfile/c.rtf"_s);
    course.record(u"c.rtf"_s, u"円.rtf"_s);
    if (!discLabel.isEmpty())
        course.volumes.set({Volume{disc, VolumeKind::Optical, discLabel}});

    FakeHost host;
    ItemList list(host);
    host.list = &list;
    // The build result is compared as a bool so one column covers every failure kind.
    QCOMPARE(list.Build(course.storage, *course.names) == ItemListBuild::Built, built);
    if (message.isEmpty()) {
        QVERIFY(course.dialogs.shown().isEmpty());
        QCOMPARE(list.entries(), entries);
    } else {
        QCOMPARE(course.dialogs.shown().size(), 1);
        // The message is matched by its start only; the full text is printed if it fails.
        QVERIFY2(course.dialogs.lastText().startsWith(message), qPrintable(course.dialogs.lastText()));
    }
}

// i runs from 0 to kCapacity-1, and the last entry is expected to be 項目3000, so the table holds
// 3001 records. Every file exists in both folders yet is listed once. Numbers sort by value, so
// 項目3000 comes last and not 項目999. CheckSameFile accepts the last listed name and rejects one
// beyond the table.
void TestItemList::fullTable()
{
    // A table full to its last record, every document present twice.
    Course course;
    for (int i = 0; i < ExplanationNameTable::kCapacity; ++i) {
        const QString file = u"%1.rtf"_s.arg(i);
        writeFile(QDir(course.programDocuments()).filePath(file));
        writeFile(QDir(course.contentDocuments()).filePath(file));
        course.record(file, u"項目%1.rtf"_s.arg(i));
    }
    FakeHost host;
    ItemList list(host);
    host.list = &list;
    QCOMPARE(list.Build(course.storage, *course.names), ItemListBuild::Built);
    QCOMPARE(list.ItemCount(), ExplanationNameTable::kCapacity);
    QCOMPARE(list.entries().first(), u"項目0"_s);
    QCOMPARE(list.entries().last(), u"項目3000"_s);
    QVERIFY(list.CheckSameFile(u"項目3000"_s));
    QVERIFY(!list.CheckSameFile(u"項目3001"_s));
}

void TestItemList::searchGreysTheListWhileItRuns()
{
    Course course;
    course.addNamed(kWalkEntries);
    FakeHost host;
    ItemList list(host);
    host.list = &list;
    list.Build(course.storage, *course.names);
    // Kensa2_Load and ListOpened run in the order the windows would call them before a search.
    list.Kensa2_Load();
    list.ListOpened();

    // ん matches none of kWalkEntries, so the search runs from after entry 0 to the last entry,
    // yielding on the way.
    list.sMojiKensa(u"ん"_s, list.ItemCount());
    QVERIFY(!host.atPendingEvents.isEmpty());
    // Grey until the last entry is reached; no hit lights on the way.
    for (const ItemListState &state : std::as_const(host.atPendingEvents)) {
        const bool last = state.kensa2.Command2Caption == kEnd;
        QCOMPARE(state.kenSa.List1Background, last ? kListWhite : kGrey);
        QCOMPARE(state.kensa2.Command6_0, kGrey);
    }
    // Five entries, so the search stops at index 4.
    QCOMPARE(host.atPendingEvents.last().ListIndex, 4);
    QCOMPARE(list.state().kenSa.List1Background, kListWhite);
}

void TestItemList::printingLines()
{
    Course course;
    course.addNamed({u"内角"_s, u"円"_s, u"外角"_s});
    FakeHost host;
    ItemList list(host);
    host.list = &list;
    list.Build(course.storage, *course.names);
    list.ListOpened();
    // Row 2 is selected before printing to show that the selection resets afterwards.
    list.select(2);

    list.Command2_Release();
    // All entries are printed in list order, not only the selected one.
    QCOMPARE(host.printed, QList<QStringList>{list.entries()});
    // The first snapshot is taken while printing, when Command2 is lit; it greys once printing is
    // done.
    QCOMPARE(host.atPendingEvents.first().kenSa.Command2, kLightYellow);
    QCOMPARE(list.state().kenSa.Command2, kGrey);
    QCOMPARE(list.state().ListIndex, 0);
}

void TestItemList::windowsAsDesigned_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<qreal>("points");

    const auto row = [](const char *window, const char *control, const QString &caption, const QString &tip,
                        QRect twips, qreal points) {
        QTest::addRow("%s %s", window, control) << QString::fromLatin1(window) << QString::fromLatin1(control)
                                                << caption << tip << twips << points;
    };
    row("KenSa", "Label1", u"項目リスト"_s, {}, {120, 120, 1755, 435}, 15.75);
    row("KenSa", "Command1_1", u"検索"_s, {}, {2040, 60, 1035, 555}, 14.25);
    row("KenSa", "Command2", u"印刷"_s, {}, {3120, 60, 1035, 555}, 14.25);
    row("KenSa", "Command1_0", u"リスト終了"_s, {}, {4200, 60, 1515, 555}, 14.25);
    row("Kensa2", "Label1", u"検索文字を入力→"_s, {}, {120, 120, 2355, 315}, 14.25);
    row("Kensa2", "Text1", {}, u"ここに、調べたい項目を記入してください。"_s, {2580, 60, 3495, 435}, 9);
    row("Kensa2", "Command2", kStart, u"検索を開始、または、続行します"_s, {240, 960, 1935, 375}, 14.25);
    row("Kensa2", "Command1", u"最初から検索"_s, u"最初から検索し直します。"_s, {240, 1440, 1935, 435}, 12);
    row("Kensa2", "Command3", u"再文字入力"_s, u"新しい項目の検索を始めます。"_s, {240, 1980, 1935, 435}, 14.25);
    row("Kensa2", "Command6_0", u"ヒット"_s, u"検索項目に当り（ヒット）しました。"_s, {2340, 960, 1155, 675}, 14.25);
    row("Kensa2", "Command6_1", u"\u3000なし\u3000（終了）"_s, u"以上、検索項目は有りません。"_s,
        {2340, 1680, 1155, 735}, 14.25);
    row("Kensa2", "Command5", u" 説\u3000明 表\u3000示"_s, u"説明を表示します。"_s, {3600, 960, 1335, 1455}, 14.25);
    row("Kensa2", "Command4", u"検索終了"_s, u"終了します。"_s, {5040, 960, 1575, 1455}, 14.25);
}

void TestItemList::windowsAsDesigned()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QString, tip);
    QFETCH(QRect, twips);
    QFETCH(qreal, points);

    Windows w(kWalkEntries);
    w.make();
    w.windows->OpenItemList();
    // The cast gives both branches of the conditional a common type.
    QWidget *top = window == u"KenSa" ? static_cast<QWidget *>(w.windows->kenSa()) : w.windows->kensa2();
    QCOMPARE(top->windowTitle(), window == u"KenSa" ? u"検索"_s : u"検索指定"_s);
    auto *widget = top->findChild<QWidget *>(control);
    QVERIFY(widget);
    // Buttons must start grey and bold and labels must show their caption. Text1 is neither, so
    // only its tooltip, geometry and font are checked.
    if (auto *b = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(b->text(), caption);
        QCOMPARE(buttonColour(b), kGrey);
        QVERIFY(b->font().bold());
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), caption);
    }
    QCOMPARE(widget->toolTip(), tip);
    // Geometry is compared after the same twips-to-pixels conversion the windows use, so the rows
    // stay in twips.
    QCOMPARE(widget->geometry(), twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    QCOMPARE(widget->font().pointSizeF(), points);
}

void TestItemList::placement()
{
    Windows w(kWalkEntries);
    w.make();
    w.windows->OpenItemList();
    KenSa *list = w.windows->kenSa();
    Kensa2 *search = w.windows->kensa2();
    const QRect screen = list->screen()->geometry();
    // The list window sits at the top-left of its screen, and the search window stays hidden until
    // 検索 is clicked.
    QCOMPARE(list->pos(), screen.topLeft());
    QCOMPARE(list->size(), QSize(twipsToPixels(5925), twipsToPixels(7560)));
    QVERIFY(!search->isVisible());
    QCOMPARE(search->size(), QSize(twipsToPixels(6750), twipsToPixels(2550)));
    // Just right of the list where the screen is wide enough, else at its right edge; halfway down.
    const int screenWidth = pixelsToTwips(screen.width());
    // The screen width is compared in twips against 5835 + 6750 = 12585. For a 12000-twip screen,
    // the search window is placed at twipsToPixels(12000 - 6750) = twipsToPixels(5250) so that its
    // right edge meets the screen's edge. On a wider screen it starts at the list's frame width.
    const int left = screenWidth > 5835 + 6750 ? list->frameGeometry().width() : twipsToPixels(screenWidth - 6750);
    QCOMPARE(search->x() - screen.x(), left);
    // The window is centred vertically in twips, using integer division: for a 9000-twip screen,
    // (9000 - 2550) / 2 = 3225.
    QCOMPARE(search->y() - screen.y(), twipsToPixels((pixelsToTwips(screen.height()) - 2550) / 2));
    // The strip and the list follow the window's width.
    QCOMPARE(list->Picture1()->geometry(), QRect(4, 4, list->width() - 12, twipsToPixels(735)));
    QCOMPARE(list->List1()->geometry(),
             QRect(4, twipsToPixels(735) + 8, list->width() - 12, list->height() - twipsToPixels(735) - 8));
    QCOMPARE(list->List1()->count(), kWalkEntries.size());
    QCOMPARE(list->List1()->currentRow(), 0);
}

void TestItemList::act(Windows &w, const QString &action)
{
    // Before the first "open" both pointers may be null; only the branches that follow an open use
    // them.
    KenSa *list = w.windows->kenSa();
    Kensa2 *search = w.windows->kensa2();
    if (action == u"open") {
        w.windows->OpenItemList();
    } else if (action == u"検索") {
        QTest::mouseClick(list->Command1_1(), Qt::LeftButton);
    } else if (action.startsWith(u"type ")) {
        type(search->Text1(), action.mid(5));
    } else if (action == u"enter") {
        QTest::keyClick(search->Text1(), Qt::Key_Return);
    } else {
        // Any other action is taken as a Kensa2 button's object name, so walk rows name buttons
        // exactly.
        QTest::mouseClick(button(search, action.toLatin1().constData()), Qt::LeftButton);
    }
}

void TestItemList::searchWalk_data()
{
    QTest::addColumn<Walk>("walk");

    // Colours in the order Command1 Command2 Command3 Command4 Command5 Command6_0 Command6_1.
    const QString none = u"GGGGGGG"_s;
    const QString hit = u"GYGGGYG"_s;
    const QString endOfList = u"GGGYGGY"_s;
    const QString restart = u"GGYGGGG"_s;

    // With さ, entry 0 あさがお is skipped because the first search starts after it. The hits are うさぎ
    // at 2, then おさら at 4; later searches stay at 4. 最初から検索 then hits 0, then 2. 再文字入力 clears the
    // text, and ご with Enter finds いちご at 1.
    QTest::newRow("start, hits, hit on the last entry, end, from the start, restart")
        << Walk{{u"open"_s, none, kStart, 0, {}},
                {u"検索"_s, none, kStart, 0, {}},
                {u"type さ"_s, none, kStart, 0, u"さ"_s},
                // The first search starts after the selected entry 0.
                {u"Command2"_s, hit, kContinue, 2, u"さ"_s},
                // A hit on the last entry lights ヒット and leaves 検索終了 lit.
                {u"Command2"_s, u"GGGYGYG"_s, kEnd, 4, u"さ"_s},
                {u"Command2"_s, endOfList, kEnd, 4, u"さ"_s},
                {u"Command2"_s, endOfList, kEnd, 4, u"さ"_s},
                // 最初から検索 includes entry 0.
                {u"Command1"_s, hit, kContinue, 0, u"さ"_s},
                {u"Command2"_s, hit, kContinue, 2, u"さ"_s},
                {u"Command3"_s, restart, kStart, 0, {}},
                {u"type ご"_s, restart, kStart, 0, u"ご"_s},
                {u"enter"_s, hit, kContinue, 1, u"ご"_s}};
    // ん matches nothing, so the first search goes straight to the end of the list.
    QTest::newRow("no more hits")
        << Walk{{u"open"_s, none, kStart, 0, {}},
                {u"検索"_s, none, kStart, 0, {}},
                {u"type ん"_s, none, kStart, 0, u"ん"_s},
                {u"Command2"_s, endOfList, kEnd, 4, u"ん"_s},
                // From the start Command2 stays lit to the end.
                {u"Command1"_s, u"GYGYGGY"_s, kEnd, 4, u"ん"_s},
                {u"Command3"_s, restart, kStart, 0, {}}};
    // Without a restart, Enter starts after entry 0, so あさがお is missed; 最初から検索 then finds it.
    QTest::newRow("Enter before a restart starts after entry 0")
        << Walk{{u"open"_s, none, kStart, 0, {}},
                {u"検索"_s, none, kStart, 0, {}},
                {u"type あ"_s, none, kStart, 0, u"あ"_s},
                {u"enter"_s, endOfList, kEnd, 4, u"あ"_s},
                {u"Command1"_s, hit, kContinue, 0, u"あ"_s}};
    // After 再文字入力, Enter includes entry 0, so あ hits あさがお first and the next Enter reaches the
    // end.
    QTest::newRow("Enter after a restart includes entry 0")
        << Walk{{u"open"_s, none, kStart, 0, {}},
                {u"検索"_s, none, kStart, 0, {}},
                {u"Command3"_s, restart, kStart, 0, {}},
                {u"type あ"_s, restart, kStart, 0, u"あ"_s},
                {u"enter"_s, hit, kContinue, 0, u"あ"_s},
                {u"enter"_s, endOfList, kEnd, 4, u"あ"_s}};
    // Katakana サ does not match hiragana さ, so the search finds nothing.
    QTest::newRow("case and width count")
        << Walk{{u"open"_s, none, kStart, 0, {}},
                {u"検索"_s, none, kStart, 0, {}},
                {u"type サ"_s, none, kStart, 0, u"サ"_s},
                {u"Command2"_s, endOfList, kEnd, 4, u"サ"_s}};
    // With no text, each way of searching lights Command2 and shows kContinue, but the selection
    // stays at 0.
    QTest::newRow("empty search text")
        << Walk{{u"open"_s, none, kStart, 0, {}},
                {u"検索"_s, none, kStart, 0, {}},
                {u"Command2"_s, u"GYGGGGG"_s, kContinue, 0, {}},
                {u"Command1"_s, u"GYGGGGG"_s, kContinue, 0, {}},
                {u"enter"_s, u"GYGGGGG"_s, kContinue, 0, {}}};
    // Clicking 検索 again greys the buttons and clears the text but keeps kEnd and row 4. Reopening
    // the list moves the selection back to 0 and still keeps the caption.
    QTest::newRow("search window opened again keeps its caption")
        << Walk{{u"open"_s, none, kStart, 0, {}},
                {u"検索"_s, none, kStart, 0, {}},
                {u"type ん"_s, none, kStart, 0, u"ん"_s},
                {u"Command2"_s, endOfList, kEnd, 4, u"ん"_s},
                {u"検索"_s, none, kEnd, 4, {}},
                {u"open"_s, none, kEnd, 0, {}}};
}

void TestItemList::searchWalk()
{
    QFETCH(Walk, walk);

    Windows w(kWalkEntries);
    w.make();
    for (const Step &step : std::as_const(walk)) {
        act(w, step.action);
        Kensa2 *search = w.windows->kensa2();
        KenSa *list = w.windows->kenSa();
        // All seven buttons are checked after every step, so a stray light anywhere fails the walk
        // and names the action, the button and its colour in hex.
        for (int i = 0; i < 7; ++i) {
            const QRgb expected = step.colours[i] == u'Y' ? kLightYellow : kGrey;
            const QRgb shown = buttonColour(button(search, kButtons[i]));
            QVERIFY2(shown == expected,
                     qPrintable(u"after %1: %2 is %3"_s.arg(step.action, QString::fromLatin1(kButtons[i]),
                                                          QString::number(shown, 16))));
        }
        QVERIFY2(search->Command2()->text() == step.caption, qPrintable(u"after "_s + step.action));
        QVERIFY2(list->List1()->currentRow() == step.selected, qPrintable(u"after "_s + step.action));
        // The current row must also be selected, not only current.
        QVERIFY(list->List1()->currentItem()->isSelected());
        QCOMPARE(search->Text1()->text(), step.text1);
        QCOMPARE(w.windows->list().state().SearchText, step.text1);
        // The mask drops the alpha byte, so only the RGB value is compared with kListWhite.
        QCOMPARE(list->List1()->palette().color(QPalette::Base).rgb() & 0xFFFFFF, kListWhite);
        // KenSa's buttons are not part of the search.
        QCOMPARE(buttonColour(list->Command1_0()), kGrey);
    }
    // No walk may open an explanation or raise a dialog.
    QVERIFY(w.shown.isEmpty());
    QVERIFY(w.course.dialogs.shown().isEmpty());
}

void TestItemList::hitOpensTheExplanation()
{
    Windows w(kWalkEntries);
    w.make();
    w.windows->OpenItemList();
    Kensa2 *search = w.windows->kensa2();
    QTest::mouseClick(w.windows->kenSa()->Command1_1(), Qt::LeftButton);
    // うさ with Enter starts after entry 0 and hits うさぎ at 2.
    type(search->Text1(), u"うさ"_s);
    QTest::keyClick(search->Text1(), Qt::Key_Return);

    QTest::mouseClick(search->Command6(0), Qt::LeftButton);
    // The explanation is opened under its recorded name, ".rtf" included.
    QCOMPARE(w.shown, QStringList{u"うさぎ.rtf"_s});
    QCOMPARE(buttonColour(search->Command5()), kLightYellow);
    QTest::mouseClick(search->Command6(1), Qt::LeftButton);
    // なし opens nothing, and 説明表示 opens the same hit again, so two identical names are recorded.
    QTest::mouseClick(search->Command5(), Qt::LeftButton);
    QCOMPARE(w.shown, (QStringList{u"うさぎ.rtf"_s, u"うさぎ.rtf"_s}));
    // The next search greys it again.
    QTest::mouseClick(search->Command2(), Qt::LeftButton);
    QCOMPARE(buttonColour(search->Command5()), kGrey);

    // 検索終了 hides only the search window; the list stays visible.
    QTest::mouseClick(search->Command4(), Qt::LeftButton);
    QVERIFY(!search->isVisible());
    QVERIFY(w.windows->kenSa()->isVisible());
}

void TestItemList::fileLoad_data()
{
    // How the learner acts on List1, and whether entry 3 opens (once).
    QTest::addColumn<QString>("how");
    // Row 3 of kWalkEntries is えのぐ, the document expected to open.
    QTest::addColumn<bool>("opens");
    QTest::newRow("mouse release") << u"mouse"_s << true;
    QTest::newRow("Enter") << u"enter"_s << true;
    // The release of the Enter that chose the menu item, after the list came up.
    QTest::newRow("lone Enter release") << u"release"_s << false;
    QTest::newRow("Enter held down") << u"held"_s << true;
}

void TestItemList::fileLoad()
{
    QFETCH(QString, how);
    QFETCH(bool, opens);
    Windows w(kWalkEntries);
    w.make();
    w.windows->OpenItemList();
    ItemListBox *list1 = w.windows->kenSa()->List1();
    // The row's rectangle is taken before selecting so the click lands on the centre of entry 3.
    const QRect row = list1->visualItemRect(list1->item(3));
    list1->setCurrentRow(3);
    list1->setFocus();
    if (how == u"mouse") {
        QTest::mouseClick(list1->viewport(), Qt::LeftButton, {}, row.center());
    } else if (how == u"enter") {
        QTest::keyClick(list1, Qt::Key_Return);
    } else if (how == u"release") {
        // A release without a matching press must not open anything.
        QTest::keyRelease(list1, Qt::Key_Return);
    } else {
        // A press, three auto-repeat presses and one release must open the entry exactly once.
        QTest::keyPress(list1, Qt::Key_Return);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s, true);
            QApplication::sendEvent(list1, &repeat);
        }
        QTest::keyRelease(list1, Qt::Key_Return);
    }
    // The whole list is compared, so a second opening fails as well.
    QCOMPARE(w.shown, opens ? QStringList{u"えのぐ.rtf"_s} : QStringList{});
    if (opens)
        QCOMPARE(w.windows->list().state().ListIndex, 3);
}

void TestItemList::emptySearchTextKeepsTheFocusInText1()
{
    Windows w(kWalkEntries);
    w.make();
    w.windows->OpenItemList();
    Kensa2 *search = w.windows->kensa2();
    QTest::mouseClick(w.windows->kenSa()->Command1_1(), Qt::LeftButton);
    // Focus only settles inside an active window, so the test waits for Kensa2 to become active.
    QVERIFY(QTest::qWaitForWindowActive(search));
    QCOMPARE(QApplication::focusWidget(), search->Text1());

    // With no text, Command2 leaves focus in Text1, but Command1 moves it to Command2.
    QTest::mouseClick(search->Command2(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), search->Text1());
    QTest::mouseClick(search->Command1(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), search->Command2());
    // Enter in Text1 hands the search to Command2, and Enter there goes on.
    type(search->Text1(), u"さ"_s);
    // さ with Enter hits 2 and moves focus to Command2, so the next Enter continues the search to
    // 4.
    QTest::keyClick(search->Text1(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), search->Command2());
    QCOMPARE(w.windows->list().state().ListIndex, 2);
    QTest::keyClick(search->Command2(), Qt::Key_Return);
    QCOMPARE(w.windows->list().state().ListIndex, 4);
}

void TestItemList::emptyList()
{
    Windows w;
    // The print services are the same pair as in printsToPdfWithoutPrinter, but with an empty
    // folder.
    PrintServices print{[] { return false; }, [] { return QString(); }};
    w.make(print);
    w.windows->OpenItemList();
    KenSa *list = w.windows->kenSa();
    Kensa2 *search = w.windows->kensa2();
    QVERIFY(list->isVisible());
    QCOMPARE(list->List1()->count(), 0);
    // An empty list has no current index, so it reports -1.
    QCOMPARE(w.windows->list().state().ListIndex, -1);

    // Every control is used once on the empty list; none may open, print or show a dialog.
    QTest::mouseClick(list->Command1_1(), Qt::LeftButton);
    type(search->Text1(), u"角"_s);
    QTest::mouseClick(search->Command2(), Qt::LeftButton);
    QTest::keyClick(search->Text1(), Qt::Key_Return);
    QTest::mouseClick(search->Command1(), Qt::LeftButton);
    QTest::mouseClick(search->Command3(), Qt::LeftButton);
    type(search->Text1(), u"角"_s);
    QTest::keyClick(search->Text1(), Qt::Key_Return);
    QTest::mouseClick(search->Command5(), Qt::LeftButton);
    QTest::mouseClick(search->Command6(0), Qt::LeftButton);
    QTest::mouseClick(list->List1()->viewport(), Qt::LeftButton);
    QTest::keyClick(list->List1(), Qt::Key_Return);
    QTest::mouseClick(list->Command2(), Qt::LeftButton);

    // Only the buttons' own colours moved: no end of list, no hit.
    QCOMPARE(buttonColour(search->Command4()), kGrey);
    QCOMPARE(buttonColour(search->Command6(0)), kGrey);
    QCOMPARE(buttonColour(search->Command6(1)), kGrey);
    QCOMPARE(buttonColour(search->Command5()), kGrey);
    QCOMPARE(buttonColour(list->Command2()), kGrey);
    QVERIFY(w.shown.isEmpty());
    QVERIFY(w.course.dialogs.shown().isEmpty());
}

// The list is hidden either with its リスト終了 button or with the window's close box.
void TestItemList::hidingKeepsTheList_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("リスト終了") << false;
    QTest::newRow("close box") << true;
}

void TestItemList::hidingKeepsTheList()
{
    QFETCH(bool, closeBox);
    Windows w(kWalkEntries);
    w.make();
    w.windows->OpenItemList();
    KenSa *list = w.windows->kenSa();
    QTest::mouseClick(list->Command1_1(), Qt::LeftButton);
    // Row 3 is selected before hiding to show that reopening resets it.
    list->List1()->setCurrentRow(3);
    if (closeBox) {
        list->close();
    } else {
        QTest::mouseClick(list->Command1_0(), Qt::LeftButton);
        QCOMPARE(buttonColour(list->Command1_0()), kLightYellow);
        QCOMPARE(buttonColour(list->Command1_1()), kGrey);
    }
    QVERIFY(!list->isVisible());
    QVERIFY(!w.windows->kensa2()->isVisible());

    // A document added now is not listed: the list is built once.
    w.course.addNamed({u"あ"_s});
    w.windows->OpenItemList();
    // Reopening reuses the same KenSa object instead of building a new one.
    QCOMPARE(w.windows->kenSa(), list);
    QVERIFY(list->isVisible());
    QCOMPARE(list->List1()->count(), kWalkEntries.size());
    QCOMPARE(list->List1()->currentRow(), 0);
    // Every KenSa button is grey again, including リスト終了, which was lit when clicked.
    for (QPushButton *b : {list->Command1_0(), list->Command1_1(), list->Command2()})
        QCOMPARE(buttonColour(b), kGrey);
}

void TestItemList::missingDiscEndsTheProgram()
{
    // "Yes" asks for a disc, but no volume is registered.
    Windows w(kWalkEntries, "\"Yes\",\"No\"\r\n");
    w.make();
    w.windows->OpenItemList();
    QVERIFY(w.ended);
    QCOMPARE(w.course.dialogs.texts(), QStringList{kWrongDisc});
    // The program is ended before any list window exists.
    QVERIFY(!w.windows->kenSa());
}

void TestItemList::printsToPdfWithoutPrinter()
{
    // out is declared before w, so it outlives the windows whose print callback returns its path.
    QTemporaryDir out;
    Windows w(kWalkEntries);
    w.make({[] { return false; }, [&] { return out.path(); }});
    w.windows->OpenItemList();
    KenSa *list = w.windows->kenSa();
    list->List1()->setCurrentRow(3);

    // The scripted Yes accepts the print offer.
    w.course.dialogs.script(DialogAnswer::Yes);
    QTest::mouseClick(list->Command2(), Qt::LeftButton);
    // Exactly one non-empty PDF must appear in the folder the callback returned.
    const QStringList pdfs = QDir(out.path()).entryList({u"*.pdf"_s}, QDir::Files);
    QCOMPARE(pdfs.size(), 1);
    QVERIFY(QFileInfo(QDir(out.path()).filePath(pdfs.first())).size() > 0);
    QCOMPARE(w.course.dialogs.shown().size(), 2); // the offer, then where it went
    QVERIFY(w.course.dialogs.lastText().contains(pdfs.first()));
    // After printing, the selection returns to 0 and 印刷 greys again.
    QCOMPARE(list->List1()->currentRow(), 0);
    QCOMPARE(buttonColour(list->Command2()), kGrey);
}

QTEST_MAIN(TestItemList)
#include "tst_itemlist.moc"
