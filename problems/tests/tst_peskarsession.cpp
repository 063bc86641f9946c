#include "base/scripteddialogs.h"
#include "editor/buttonpanel.h"
#include "explain/explanationviewer.h"
#include "problems/form3.h"
#include "problems/peskarsession.h"
#include "shell/fakevolumes.h"
#include "shell/frmfirst.h"
#include "shell/frmusname.h"
#include "shell/mdiform1.h"
#include "shell/startup.h"

#include <QApplication>
#include <QAction>
#include <QDirIterator>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestPeskarSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheProblemPage();
};

void TestPeskarSession::startsOnTheProblemPage()
{
    // An installed copy of the bundled course, and a learner who has been
    // here before: two attempts at field 0, the second one right.
    QTemporaryDir dir;
    const QString program = dir.filePath(u"program"_s);
    const QString documents = dir.filePath(u"documents"_s);
    copyTree(QStringLiteral(TESMAL_SOURCE_DIR "/content"), program);
    QFile::remove(program + u"/CMakeLists.txt"_s);
    QDir().mkpath(dir.filePath(u"runtime"_s));
    const QString kaitou = documents + u"/QelSoft2/d7/kaitou/"_s;
    writeBytes(kaitou + u"YKNo_252.dat"_s, "1 0 0\r\n2 0 0\r\n3 0 2\r\n3 1 0\r\n3 2 0\r\n4 0 0\r\n5 0 0\r\n6 0 0\r\n");
    writeBytes(kaitou + u"Yk252_3_0_1.dat"_s, "7,futuu,False\r\n");
    writeBytes(kaitou + u"Yk252_3_0_2.dat"_s, "5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n");

    ScriptedDialogs dialogs;
    FakeVolumes volumes;
    ProgramRun run({Program::Peskar, program, dir.filePath(u"runtime"_s), &dialogs, &volumes,
                    [&] { return documents; }});
    PeskarSession session(run);

    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        if (auto *window = qobject_cast<frmUsName *>(QApplication::activeModalWidget())) {
            auto *text = window->findChild<QLineEdit *>(u"Text1"_s);
            text->setText(u"7"_s);
            QTest::keyClick(text, Qt::Key_Return);
        }
    });
    answer.start(5);
    QCOMPARE(run.Main(), StartupOutcome::Running);
    answer.stop();

    QTRY_VERIFY_WITH_TIMEOUT(run.mainWindow() && session.form() && session.form()->isVisible(), 5000);
    QVERIFY(!run.splash()->isVisible());
    QCOMPARE(run.mainWindow()->mdiArea()->subWindowList().size(), 1);
    auto *pageButton = run.mainWindow()->findChild<QPushButton *>(u"Command3"_s);
    QVERIFY(pageButton);
    QCOMPARE(pageButton->text(), u"Ｐ１"_s);

    // The counts came from the learner's store, and the latest attempt is back.
    Form3 &form = *session.form();
    QCOMPARE(form.page().AttemptCount[3][0], 2);
    QCOMPARE(form.editor().writtenCells(0).size(), std::size_t(3));
    QVERIFY(form.mark(0)->isVisibleTo(&form));
    QCOMPARE(form.editor().currentField(), 1);
    QVERIFY(session.panel().caretTimerEnabled());
    QVERIFY(dialogs.shown().isEmpty());

    // Writing on: the third attempt of field 1 goes to the working folder.
    QTest::keyClicks(form.field(1), u"x"_s);
    QTest::keyClick(form.field(1), Qt::Key_Return);
    QVERIFY(QFile::exists(documents + u"/QelSoft2/kaitou/Yk252_3_1_1.dat"_s));
    QCOMPARE(form.editor().currentField(), 2);

    // The page button opens the page again, reading it all afresh.
    pageButton->click();
    QCOMPARE(form.editor().writtenCells(1)[0].Text, u"x"_s);
    QCOMPARE(form.editor().currentField(), 1);

    // An explanation open, then the quit: every window goes, in order.
    form.questionArea(0)->setFocus();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), form.questionArea(0)->mapToGlobal(QPointF(3, 3)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.questionArea(0), &release);
    QVERIFY(session.viewer().firstWindow() && session.viewer().firstWindow()->isVisible());
    dialogs.script(DialogAnswer::Yes);
    run.mainWindow()->owari()->trigger();
    QVERIFY(!run.mainWindow()->isVisible());
    QVERIFY(!session.viewer().firstWindow() || !session.viewer().firstWindow()->isVisible());
}

QTEST_MAIN(TestPeskarSession)
#include "tst_peskarsession.moc"
