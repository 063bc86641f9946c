/*
 * Exercises the Nolva guide pages with Qt Test. Mouse events sent straight to widgets drive
 * Form1's hot areas and supplement timer and the guide labels of Form2 and Form3. A PageRig
 * records, through the page hooks, which explanations and page numbers a page asks for.
 * Data-driven rows cover the screen-height and marker cases and every guide label's explanation
 * file. Two whole-program runs copy the bundled content into a temporary folder and start
 * ProgramRun with scripted dialogs and fake volumes. One walks the main window's buttons, menu
 * actions, key panels and quit question; the other checks which of two optical volumes becomes the
 * content root.
 */
#include "base/formkit.h"
#include "base/scripteddialogs.h"
#include "base/testing/copytree.h"
#include "explain/explanationviewer.h"
#include "explain/frmrtf.h"
#include "guide/form4.h"
#include "guide/guidepages.h"
#include "guide/nolvasession.h"
#include "shell/fakevolumes.h"
#include "shell/mdiform1.h"
#include "shell/startup.h"
#include "shell/testing/learnernumberanswer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tesmal;
using namespace tesmal::guide;
using namespace Qt::Literals::StringLiterals;

namespace {

// Sends a left press and then a release at (2, 2) in widget coordinates with sendEvent, so the
// handlers run before the call returns and no event loop has to spin. The release reports NoButton
// as held because the left button is up by then.
void click(QWidget *widget)
{
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// Only a MouseMove is sent, with no Enter or Leave, so the tests see what a widget does on the
// move event alone.
void moveOver(QWidget *widget)
{
    const QPointF at(2, 2);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Returns an empty array when the file cannot be opened, so a missing marker never equals the
// expected "Yes\r\n".
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A guide page with hooks that record what it asked for.
template <class Page>
struct PageRig
{
    // Each rig owns its own temporary folder, so rows never share files. Only the user folder is
    // created; the program folder stays absent. The hook lambdas capture this and read
    // screenHeight only when called, so a test may change screenHeight after construction but
    // before Form_Load.
    PageRig()
    {
        state.ProgramFolder = dir.filePath(u"prog"_s);
        state.UserDataRoot = dir.filePath(u"user"_s);
        QDir().mkpath(state.UserDataRoot);
        GuidePageHooks hooks;
        hooks.showExplanation = [this](const QString &name) { opened << name; };
        hooks.goToPage = [this](int n) { pagesAsked << n; };
        hooks.screenHeightTwips = [this] { return screenHeight; };
        page = std::make_unique<Page>(u"Nolva"_s, hooks);
    }
    // Path of the marker file in the user folder; the tests treat its existence as "supplement
    // already shown".
    QString marker() const { return state.UserDataRoot + u"/setumei.dat"_s; }

    QTemporaryDir dir;
    StorageState state;
    // One twip below the 11700 at which the rows expect no supplement.
    int screenHeight = 11699;
    QStringList opened;
    QList<int> pagesAsked;
    std::unique_ptr<Page> page;
};

} // namespace

class TestGuidePages final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // At 11699 with no marker the supplement opens, at 11700 it does not, so the page's limit is
    // strictly below 11700 twips. The marker suppresses it even on a small screen.
    void supplementOnSmallScreensOnce_data()
    {
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<bool>("opens");
        QTest::addRow("small screen, first run") << 11699 << false << true;
        QTest::addRow("screen of 11700 twips") << 11700 << false << false;
        QTest::addRow("small screen, marker there") << 11699 << true << false;
    }

    void supplementOnSmallScreensOnce()
    {
        QFETCH(int, screenHeight);
        QFETCH(bool, marker);
        QFETCH(bool, opens);
        PageRig<Form1> rig;
        rig.screenHeight = screenHeight;
        // An empty file is enough, because only its existence is checked here.
        if (marker) {
            QFile f(rig.marker());
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        Form1 &form = *rig.page;
        form.Form_Load(rig.state);
        QCOMPARE(form.SupplementPending, opens);
        QCOMPARE(form.timer1()->isActive(), opens);
        if (!opens)
            return;
        // While the supplement is pending, the timer polls every 500 ms.
        QCOMPARE(form.timer1()->interval(), 500);

        // Another page is shown first: the supplement waits for Form1.
        form.Timer1_Timer();
        QVERIFY(rig.opened.isEmpty());
        form.show();
        // Once Form1 is visible, one tick opens the supplement, stops the timer and writes the
        // marker with a CRLF ending.
        form.Timer1_Timer();
        QCOMPARE(rig.opened, QStringList{u"説明補１.rtf"_s});
        QVERIFY(!form.timer1()->isActive());
        QCOMPARE(fileBytes(rig.marker()), QByteArray("Yes\r\n"));
        // A tick after the timer has stopped must not open a second copy.
        form.Timer1_Timer();
        QCOMPARE(rig.opened.size(), 1);

        // The next run finds the marker.
        PageRig<Form1> next;
        // Copying the first rig's state points the second page at the same user folder, where the
        // marker now exists; the second rig's own temporary folder goes unused.
        next.state = rig.state;
        next.page->Form_Load(next.state);
        QVERIFY(!next.page->SupplementPending);
    }

    // Only the hovered area shows its border. A move over Image1 or over the page itself clears
    // all three, so those widgets must reset the borders on their own moves.
    void hotAreaBordersFollowTheMouse()
    {
        PageRig<Form1> rig;
        Form1 &form = *rig.page;
        form.Form_Load(rig.state);
        form.show();
        const auto borders = [&form] {
            return QList<bool>{form.hotArea(0)->borderVisible(), form.hotArea(1)->borderVisible(),
                               form.hotArea(2)->borderVisible()};
        };
        QCOMPARE(borders(), (QList<bool>{false, false, false}));
        moveOver(form.hotArea(1));
        QCOMPARE(borders(), (QList<bool>{false, true, false}));
        moveOver(form.hotArea(2));
        QCOMPARE(borders(), (QList<bool>{false, false, true}));
        moveOver(form.findChild<QLabel *>(u"Image1"_s));
        QCOMPARE(borders(), (QList<bool>{false, false, false}));
        moveOver(form.hotArea(0));
        QCOMPARE(borders(), (QList<bool>{true, false, false}));
        moveOver(&form);
        QCOMPARE(borders(), (QList<bool>{false, false, false}));

        // Area 0 opens an explanation; areas 1 and 2 ask for pages 2 and 3, recorded in click
        // order.
        click(form.hotArea(0));
        click(form.hotArea(1));
        click(form.hotArea(2));
        QCOMPARE(rig.opened, QStringList{u"例.rtf"_s});
        QCOMPARE(rig.pagesAsked, (QList<int>{2, 3}));
        // The hot areas lie over the texts they stand for.
        for (auto [area, text] : {std::pair{0, "Label17"}, {1, "Label15"}, {2, "Label16"}}) {
            const QRect a = form.hotArea(area)->geometry();
            QVERIFY(a.intersects(form.label(text)->geometry()));
        }
    }

    // Each row gives a page, a label's object name and the explanation file it must open. On
    // Form2, Label3 and Label9 share one file, as does Form3's Label2.
    void guideLabelsOpenTheirExplanations_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("explanation");
        // The row tag joins page and label, for example "Form2 Label8", so a failure names the
        // label.
        const auto row = [](int page, const char *label, const char16_t *name) {
            QTest::addRow("Form%d %s", page, label) << page << QString::fromLatin1(label) << QString::fromUtf16(name);
        };
        row(2, "Label8", u"設定.rtf");
        row(2, "Label3", u"ページ表示.rtf");
        row(2, "Label7", u"成績表.rtf");
        row(2, "Label6", u"使用法.rtf");
        row(2, "Label5", u"終了.rtf");
        row(2, "Label2", u"マウスポインター.rtf");
        row(2, "Label9", u"ページ表示.rtf");
        row(3, "Label8", u"表示.rtf");
        row(3, "Label2", u"ページ表示.rtf");
        row(3, "Label3", u"文字入力.rtf");
        row(3, "Label10", u"文字消し.rtf");
        row(3, "Label4", u"記号入力.rtf");
        row(3, "Label5", u"分数指数入力.rtf");
        row(3, "Label15", u"記入位置移動.rtf");
        row(3, "Label11", u"書き込み.rtf");
        row(3, "Label13", u"正解表示.rtf");
        row(3, "Label12", u"カーソル.rtf");
    }

    void guideLabelsOpenTheirExplanations()
    {
        QFETCH(int, page);
        QFETCH(QString, label);
        QFETCH(QString, explanation);
        PageRig<Form2> two;
        PageRig<Form3> three;
        // Both pages are built for every row and the row's page is picked. The static_cast gives
        // the conditional a common GuidePage type.
        GuidePage &form = page == 2 ? static_cast<GuidePage &>(*two.page) : *three.page;
        QStringList &opened = page == 2 ? two.opened : three.opened;
        QLabel *guideLabel = form.label(qPrintable(label));
        QVERIFY(guideLabel);
        QVERIFY(form.guideLabels().contains(guideLabel));
        QCOMPARE(guideLabel->frameShape(), QFrame::Box);
        // Guide labels have a box frame and a 0x80FFFF fill; the alpha byte is masked off before
        // comparing.
        QCOMPARE(guideLabel->palette().color(QPalette::Window).rgb() & 0xFFFFFF, QRgb(0x80FFFF));
        click(guideLabel);
        // Two clicks must open the explanation twice, so a label has no once-only guard.
        click(guideLabel);
        QCOMPARE(opened, (QStringList{explanation, explanation}));
    }

    void guidePagesKeepTheirLayout()
    {
        PageRig<Form2> two;
        PageRig<Form3> three;
        QCOMPARE(two.page->guideLabels().size(), 7);
        QCOMPARE(three.page->guideLabels().size(), 10);
        // Form2 must draw one red line per entry of readingPageLines(), and Form3 exactly 24.
        QCOMPARE(two.page->redLines()->lines().size(), qsizetype(readingPageLines().size()));
        QCOMPARE(three.page->redLines()->lines().size(), 24);
        for (GuidePage *page : {static_cast<GuidePage *>(two.page.get()), static_cast<GuidePage *>(three.page.get())}) {
            // The title is "Nolva", three spaces, then the page number.
            QCOMPARE(page->label("labTitle")->text(), u"Nolva   %1"_s.arg(page->pageNumber()));
            // Every guide label stays on the page and shows its whole text.
            for (QLabel *label : page->guideLabels()) {
                QVERIFY2(page->rect().contains(label->geometry()), qPrintable(label->objectName()));
                // A label may be at most one pixel shorter than its size hint.
                QVERIFY2(label->sizeHint().height() <= label->height() + 1, qPrintable(label->objectName()));
            }
            // The first two answer fields exist on guide pages but stay hidden.
            QVERIFY(!page->field(0)->isVisibleTo(page));
            QVERIFY(!page->field(1)->isVisibleTo(page));
        }
    }

    // A run of Nolva over the bundled course: the main window loads the
    // pages, the guide buttons switch them, the explanation window is hidden
    // but its link windows stay, "検索" opens the item list.
    void aRunOfNolva()
    {
        // Everything lives in one temporary folder: the program content copied from the source
        // tree, the documents folder returned by the run's callback, and the runtime folder.
        QTemporaryDir dir;
        const QString program = dir.filePath(u"program"_s);
        const QString documents = dir.filePath(u"documents"_s);
        copyTree(QStringLiteral(TESMAL_SOURCE_DIR "/content"), program);
        QDir().mkpath(documents);
        ScriptedDialogs dialogs;
        FakeVolumes volumes;
        ProgramRun run({Program::Nolva, program, dir.filePath(u"runtime"_s), &dialogs, &volumes,
                        [&] { return documents; }});
        NolvaSession session(run);
        int itemLists = 0;
        // The item list is replaced by a counter, so "検索" can be checked without opening a window.
        session.setOpenItemList([&itemLists] { ++itemLists; });

        {
            // The LearnerNumberAnswer object lives only while Main runs.
            LearnerNumberAnswer answer(u"7"_s);
            QCOMPARE(run.Main(), StartupOutcome::Running);
        }
        MDIForm1 *window = run.mainWindow();
        QVERIFY(window);
        // A normal start shows no dialog.
        QVERIFY(dialogs.shown().isEmpty());

        const auto button = [window](int n) { return window->findChild<QPushButton *>(u"Command%1"_s.arg(n)); };
        // Collects the visible pages 1 to 3, plus 4 for Form4; every check expects exactly one.
        const auto shown = [&session] {
            QList<int> pages;
            for (int n = 1; n <= 3; ++n) {
                if (session.page(n)->isVisible())
                    pages << n;
            }
            if (session.form4()->isVisible())
                pages << 4;
            return pages;
        };
        // At start only page 1 shows; its button is light yellow and the others are grey.
        QCOMPARE(shown(), QList<int>{1});
        QCOMPARE(buttonColour(button(1)), kLightYellow);
        for (int n : {2, 3, 4})
            QCOMPARE(buttonColour(button(n)), kGrey);
        QVERIFY(session.editor().BlinkEnabled);

        // An explanation with a link window open, then "説明見方".
        session.viewer().ShowExplanation(u"例.rtf"_s);
        QVERIFY(session.viewer().firstWindow() && session.viewer().firstWindow()->isVisible());
        // Switching pages keeps the explanation window but hides it, and turns blinking off.
        window->findChild<QAction *>(u"monndai2"_s)->trigger();
        QCOMPARE(shown(), QList<int>{2});
        QCOMPARE(buttonColour(button(2)), kLightYellow);
        QCOMPARE(buttonColour(button(1)), kGrey);
        QVERIFY(session.viewer().firstWindow());
        QVERIFY(!session.viewer().firstWindow()->isVisible());
        QVERIFY(!session.editor().BlinkEnabled);

        // A guide label opens its explanation, twice without a question.
        click(session.page(2)->label("Label6"));
        click(session.page(2)->label("Label6"));
        QVERIFY(session.viewer().firstWindow()->isVisible());
        QVERIFY(dialogs.shown().isEmpty());

        // Form1's hot areas go to pages 2 and 3.
        button(1)->click();
        QCOMPARE(shown(), QList<int>{1});
        click(session.form1()->hotArea(2));
        QCOMPARE(shown(), QList<int>{3});
        QCOMPARE(buttonColour(button(3)), kLightYellow);
        QCOMPARE(buttonColour(button(1)), kGrey);

        // "検索" and its menu item: the item list, the page unchanged.
        window->findChild<QAction *>(u"subKensa2"_s)->trigger();
        QCOMPARE(itemLists, 1);
        QCOMPARE(buttonColour(button(5)), kLightYellow);
        QCOMPARE(buttonColour(button(3)), kGrey);
        QCOMPARE(shown(), QList<int>{3});

        // The practice page, from its menu item.
        window->findChild<QAction *>(u"monndai4"_s)->trigger();
        QCOMPARE(shown(), QList<int>{4});
        QCOMPARE(buttonColour(button(4)), kLightYellow);
        QCOMPARE(buttonColour(button(5)), kGrey);
        QCOMPARE(session.editor().CurrentPage, 4);
        QCOMPARE(session.form4()->label("Label4")->text(), u"第１問"_s);
        QVERIFY(session.form4()->field(0)->isVisible());
        // The learner's field lies wholly in the visible part of the client area.
        {
            QWidget *view = window->mdiArea()->viewport();
            QWidget *field = session.form4()->field(0);
            // The field's top-left corner is mapped into viewport coordinates, so the whole field
            // rectangle must fit inside the viewport.
            QVERIFY(view->rect().contains(QRect(field->mapTo(view, QPoint(0, 0)), field->size())));
        }
        // The key panels show, and write into the learner's field.
        QVERIFY(window->Picture2()->isVisible());
        QVERIFY(window->Picture3()->isVisible());
        QCOMPARE(window->visiblePanels(), (QList<QWidget *>{window->Picture1(), window->Picture2(), window->Picture3()}));
        // Buttons 27 and 30 enter the digits named in the comments and 43 writes them. Two cells
        // end up written, Label17 appears, and an answer file is created under the documents
        // folder.
        button(27)->click(); // "2"
        button(30)->click(); // "5"
        button(43)->click(); // "書き込み"
        QCOMPARE(session.editor().writtenCells(0).size(), std::size_t(2));
        QVERIFY(session.form4()->label("Label17")->isVisible());
        QVERIFY(QFile::exists(documents + u"/QelSoft2/kaitou/YK00_4_0.dat"_s));

        // No at the quit question shows the first page again.
        dialogs.script(DialogAnswer::No);
        window->owari()->trigger();
        QVERIFY(window->isVisible());
        // After No, the window stays open and page 1 is shown again; Yes then closes it.
        QCOMPARE(shown(), QList<int>{1});
        dialogs.script(DialogAnswer::Yes);
        window->owari()->trigger();
        QVERIFY(!window->isVisible());
    }

    // The course's explanations only on discs, the first of two with the
    // label a copy that lacks one: Nolva reads from the whole one.
    void nolvaTakesTheWholeCourseVolume()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(u"program"_s);
        const QString documents = dir.filePath(u"documents"_s);
        copyTree(QStringLiteral(TESMAL_SOURCE_DIR "/content"), program);
        // Deleting Qelfile leaves the explanations only on the volumes.
        QVERIFY(QDir(program + u"/Qelfile"_s).removeRecursively());
        QFile config(program + u"/data/CDFD.dat"_s);
        QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // CDFD.dat is rewritten with a single quoted pair and a CRLF ending.
        config.write("\"Yes\",\"No\"\r\n");
        config.close();
        const QString half = dir.filePath(u"media/a"_s);
        const QString whole = dir.filePath(u"media/b"_s);
        for (const QString &root : {half, whole})
            copyTree(QStringLiteral(TESMAL_SOURCE_DIR "/content/CDROM"), root);
        // Removing one explanation from volume a makes it the incomplete copy. Both volumes carry
        // the same label, so only their contents tell them apart.
        QVERIFY(QFile::remove(half + u"/QELFILE/外角.rtf"_s));
        QDir().mkpath(documents);
        ScriptedDialogs dialogs;
        FakeVolumes volumes({{half, VolumeKind::Optical, u"TOKAMIR"_s}, {whole, VolumeKind::Optical, u"TOKAMIR"_s}});
        ProgramRun run({Program::Nolva, program, dir.filePath(u"runtime"_s), &dialogs, &volumes,
                        [&] { return documents; }});
        NolvaSession session(run);
        {
            LearnerNumberAnswer answer(u"7"_s);
            QCOMPARE(run.Main(), StartupOutcome::Running);
        }
        // The complete volume b must become the content root even though a is listed first.
        QCOMPARE(run.storageState().ContentRoot, whole);
        session.viewer().ShowExplanation(u"外角.rtf"_s);
        QVERIFY(session.viewer().firstWindow() && session.viewer().firstWindow()->isVisible());
        QVERIFY(dialogs.shown().isEmpty());
    }
};

QTEST_MAIN(TestGuidePages)
#include "tst_guidepages.moc"
