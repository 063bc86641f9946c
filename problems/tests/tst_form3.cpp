/*
 * Qt tests for Form3, the problem page, run over the bundled course's data copied into a temporary
 * program folder. Page builds the storage state, scripted dialogs and hooks. The hooks record the
 * explanations shown, the end forms, the all-correct notices and the last progress caption. Page
 * then shows the form and runs Form_Load followed by Command3_Click, so every test starts on the
 * loaded page. The tests then type answers, send mouse and help events and check marks, attempt
 * counts, frames, tooltips, history and the missing-data path.
 */
#include "base/scripteddialogs.h"
#include "editor/buttonpanel.h"
#include "problems/form3.h"
#include "shell/storage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    // Only the plain files of the folder are copied; subfolders are left out.
    for (const QString &name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + u'/' + name, to + u'/' + name);
}

// The page over a program folder holding the bundled course's data.
struct Page
{
    explicit Page(bool withData = true)
    {
        state.ProgramFolder = dir.filePath(u"prog"_s);
        state.ContentRoot = dir.filePath(u"prog/CDROM"_s);
        state.UserDataRoot = dir.filePath(u"user"_s);
        state.LearnerRoot = dir.filePath(u"user/d1"_s);
        QDir().mkpath(state.UserDataRoot);
        if (withData)
            copyFolder(QStringLiteral(TESMAL_SOURCE_DIR "/content/data"), state.ProgramFolder + u"/data"_s);
        services.dialogs = &dialogs;
        // The hooks only record, so tests can count what the form asked for.
        hooks.showExplanation = [this](const QString &name) { explanations << name; };
        hooks.showEndForm = [this] { ++endForms; };
        hooks.allCorrectNotice = [this] { ++notices; };
        hooks.setProgressCaption = [this](const QString &caption) { progressCaption = caption; };
        form = std::make_unique<Form3>(storage, dialogs, panel, u"Peskar"_s, hooks);
        form->show();
        form->Form_Load();
        form->Command3_Click();
    }

    void type(int field, const QString &text)
    {
        form->Picture1_Click(field);
        for (QChar ch : text) {
            // ∠ is inserted through the editor's pending symbol; every other character is sent as
            // a key event carrying its text.
            if (ch == u'∠') {
                form->editor().PendingSymbol = QString(ch);
                form->editor().InsertSymbol();
            } else {
                QTest::sendKeyEvent(QTest::Click, form->field(field), Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        }
        // Return ends the answer, after which the tests expect the mark and the attempt count to
        // have changed.
        QTest::keyClick(form->field(field), Qt::Key_Return);
    }

    void sendMouse(QWidget *target, QEvent::Type type)
    {
        const QPointF at(2, 2);
        // Moves carry no button; press and release carry the left button, and after a release no
        // button is held.
        QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    QTemporaryDir dir;
    StorageState state;
    StorageServices services;
    Storage storage{state, services};
    ScriptedDialogs dialogs;
    ButtonEditorPanel panel{nullptr, QString()};
    Form3Hooks hooks;
    std::unique_ptr<Form3> form;
    QStringList explanations;
    int endForms = 0;
    int notices = 0;
    QString progressCaption;
};

} // namespace

class TestForm3 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlsAreWhereTheLayoutSays();
    void bundledCourseAcceptsTheRightAnswers_data();
    void bundledCourseAcceptsTheRightAnswers();
    void allCorrectNotice();
    void questionAreas();
    void fieldTooltips();
    void clickRestartsTheHistory();
    void dataFailure();
};

void TestForm3::controlsAreWhereTheLayoutSays()
{
    Page page;
    QCOMPARE(page.form->findChild<QLabel *>(u"labTitle"_s)->text(), u"Peskar   3"_s);
    QCOMPARE(page.form->findChild<QLabel *>(u"Label13"_s)->text(),
             u"②　∠Ａ＋∠Ｂ＋∠Ｃ＋∠Ｄ＋∠Ｅ＋∠Ｆ＋∠Ｇ　の値を求めなさい。"_s);
    QCOMPARE(page.form->field(1)->geometry(), QRect(132, 516, 281, 37));
    QCOMPARE(page.form->mark(2)->text(), u"○"_s);
    QVERIFY(!page.form->mark(0)->isVisible());
    for (int i = 0; i < 3; ++i)
        QVERIFY(page.form->field(i)->isVisible());
    // 640 screen pixels less 410 twips wide; as high as the last field + 400.
    QCOMPARE(page.form->width(), 640 - 27);
    // Adding 7 before dividing by 15 rounds to the nearest pixel: 10022 / 15 gives 668.
    QCOMPARE(page.form->height(), (9060 + 555 + 400 + 7) / 15);
    QCOMPARE(page.form->editor().currentField(), 0);
}

void TestForm3::bundledCourseAcceptsTheRightAnswers_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("correct");
    // Columns: field index, typed answer, whether the mark should show.
    QTest::newRow("(1) 540") << 0 << u"540"_s << true;
    QTest::newRow("(1) 720") << 0 << u"720"_s << false;
    QTest::newRow("(2)1 alphabetical sum") << 1 << u"∠A+∠B+∠D+∠E+∠F"_s << true;
    QTest::newRow("(2)1 180 less C and G") << 1 << u"180-∠C-∠G"_s << true;
    QTest::newRow("(2)1 180 less C and G, in brackets") << 1 << u"180-(∠C+∠G)"_s << true;
    QTest::newRow("(2)1 180 degrees less C and G, in brackets") << 1 << u"180゜-(∠C+∠G)"_s << true;
    QTest::newRow("(2)1 brackets not closed") << 1 << u"180-(∠C+∠G"_s << false;
    QTest::newRow("(2)1 out of order") << 1 << u"∠B+∠A+∠D+∠E+∠F"_s << false;
    QTest::newRow("(2)1 small letters") << 1 << u"∠a+∠b+∠d+∠e+∠f"_s << false;
    QTest::newRow("(2)2 180") << 2 << u"180"_s << true;
    QTest::newRow("(2)2 360") << 2 << u"360"_s << false;
}

void TestForm3::bundledCourseAcceptsTheRightAnswers()
{
    QFETCH(int, field);
    QFETCH(QString, answer);
    QFETCH(bool, correct);
    Page page;
    page.type(field, answer);
    // isVisibleTo judges the mark against the form alone, whatever the window's own state.
    QCOMPARE(page.form->mark(field)->isVisibleTo(page.form.get()), correct);
    // One attempt is counted for the field whether the answer was right or wrong.
    QCOMPARE(page.form->page().AttemptCount[3][field], 1);
    // Checking an answer shows no dialog either way.
    QVERIFY(page.dialogs.shown().isEmpty());
}

void TestForm3::allCorrectNotice()
{
    Page page;
    page.type(0, u"540"_s);
    page.type(1, u"∠A+∠B+∠D+∠E+∠F"_s);
    // Two right answers out of three bring no notice; the third brings exactly one.
    QCOMPARE(page.notices, 0);
    page.type(2, u"180"_s);
    QCOMPARE(page.notices, 1);
    // The last field keeps the caret.
    QCOMPARE(page.form->editor().currentField(), 2);
}

void TestForm3::questionAreas()
{
    Page page;
    // Hovering a question area borders only its own frame, and moving onto the form itself clears
    // every border.
    page.sendMouse(page.form->questionArea(1), QEvent::MouseMove);
    QVERIFY(page.form->questionFrame(1)->borderVisible());
    QVERIFY(!page.form->questionFrame(0)->borderVisible());
    page.sendMouse(page.form.get(), QEvent::MouseMove);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!page.form->questionFrame(i)->borderVisible());
    page.sendMouse(page.form->questionArea(2), QEvent::MouseButtonRelease);
    page.sendMouse(page.form->questionArea(0), QEvent::MouseButtonRelease);
    // Releases open explanations in click order; area i opens F252_3_{i+1}.rtf, and no end form
    // follows.
    QCOMPARE(page.explanations, (QStringList{u"F252_3_3.rtf"_s, u"F252_3_1.rtf"_s}));
    QCOMPARE(page.endForms, 0);
}

void TestForm3::fieldTooltips()
{
    Page page;
    QWidget *other = page.form->field(1);
    QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), other->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(other, &help);
    // A field other than the current one shows the choose-field tip.
    QCOMPARE(QToolTip::text(), QString::fromUtf16(kChooseFieldTip));
    QVERIFY(QToolTip::isVisible());
    QWidget *current = page.form->field(0);
    QHelpEvent again(QEvent::ToolTip, QPoint(3, 3), current->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(current, &again);
    // Over the current field the tip goes away.
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TestForm3::clickRestartsTheHistory()
{
    Page page;
    // A history position of 4 is set by hand, and a click on the field puts it back to 1.
    page.form->page().HistoryPosition[3][1] = 4;
    QTest::mouseClick(page.form->field(1), Qt::LeftButton);
    QCOMPARE(page.form->page().HistoryPosition[3][1], 1);
    QCOMPARE(page.progressCaption, u"経過 0"_s);
    QCOMPARE(page.form->editor().currentField(), 1);
}

void TestForm3::dataFailure()
{
    // With no data copied, loading reports one missing-file dialog naming DK252_3.dat and sets
    // DataLoadFailed.
    Page page(false);
    QCOMPARE(page.dialogs.shown().size(), 1);
    QVERIFY(page.dialogs.lastText().startsWith(u"ファイルがありません。  DK252_3.dat\r\n\r\n"_s));
    QVERIFY(page.form->page().DataLoadFailed);
    // "Ｐ１" does nothing more, and the page offers the way out.
    page.form->Command3_Click();
    QCOMPARE(page.dialogs.shown().size(), 1);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!page.form->field(i)->isVisible());
    // One mouse move over the form is enough to call the end-form hook once.
    page.sendMouse(page.form.get(), QEvent::MouseMove);
    QCOMPARE(page.endForms, 1);
}

// Builds the application the widgets need and runs every private slot as a test.
QTEST_MAIN(TestForm3)
#include "tst_form3.moc"
