#include "tools/guideart/guideart.h"

#include "base/scripteddialogs.h"
#include "base/testing/copytree.h"
#include "problems/form3.h"
#include "problems/peskarsession.h"
#include "shell/fakevolumes.h"
#include "shell/mdiform1.h"
#include "shell/startup.h"
#include "shell/testing/learnernumberanswer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tesmal::guideart {

namespace {

constexpr int kTwipsPerPixel = 15;

// The keys of each group a pointer or frame names.
const QStringList kSymbolKeys = {
    u"Command37"_s, u"Command38"_s, u"Command50"_s, u"Command49"_s, u"Command52"_s, u"Command57"_s, u"Command44"_s,
    u"Command51"_s, u"Command61"_s, u"Command62"_s, u"Command19"_s, u"Command20"_s, u"Command47"_s, u"Command48"_s,
    u"Command36"_s, u"Command21"_s, u"Command22"_s, u"Command23"_s, u"Command24"_s, u"Command63"_s,
};
const QStringList kPlaceKeys = {u"Command39"_s, u"Command40"_s, u"Command41"_s, u"Command42"_s};
const QStringList kArrowKeys = {u"Command53"_s, u"Command54"_s, u"Command55"_s, u"Command56"_s};

bool waitFor(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QRect rectIn(const QWidget *widget, const QWidget *window)
{
    if (!widget || !widget->isVisibleTo(window))
        return {};
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The keys of a group that are shown, as one rectangle.
QRect unitedKeys(const MDIForm1 &window, const QStringList &names)
{
    QRect all;
    for (const QString &name : names)
        all = all.united(rectIn(window.findChild<QPushButton *>(name), &window));
    return all;
}

QPoint clampInto(QPoint p, const QRect &r)
{
    return {std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom())};
}

} // namespace

QRect toTwips(const QRect &pixels, PicturePlace place)
{
    return QRect(place.topLeftTwips + pixels.topLeft() * kTwipsPerPixel, pixels.size() * kTwipsPerPixel);
}

std::optional<WindowPicture> composeAnsweringPicture(const QString &courseFolder, QSize size)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(u"program"_s);
    const QString documents = dir.filePath(u"documents"_s);
    copyTree(courseFolder, program);
    QFile::remove(program + u"/CMakeLists.txt"_s);
    QDir().mkpath(dir.filePath(u"runtime"_s));
    QDir().mkpath(documents);
    ScriptedDialogs dialogs;
    FakeVolumes volumes;
    LearnerNumberAnswer answer(u"1"_s);
    ProgramRun run({Program::Peskar, program, dir.filePath(u"runtime"_s), &dialogs, &volumes,
                    [documents] { return documents; }});
    PeskarSession session(run);
    if (run.Main() != StartupOutcome::Running)
        return std::nullopt;
    if (!waitFor([&] { return run.mainWindow() && session.form() && session.form()->isVisible(); }, 10000))
        return std::nullopt;
    MDIForm1 &window = *run.mainWindow();
    Form3 &form = *session.form();

    // The capital-letter row is put away through the 表示 menu, as a learner
    // can: the labels under the picture leave room for the keys and two
    // answer fields only.
    if (QAction *capitals = window.action(u"Oomoji"_s); capitals && capitals->isChecked())
        capitals->trigger();
    waitFor([] { return false; }, 50);

    // The state the labels describe: a right answer with its red circle, and
    // the caret waiting in the next field.
    QTest::mouseClick(form.field(0), Qt::LeftButton);
    for (const char key : {'5', '4', '0'})
        QTest::keyClick(form.field(0), key);
    QTest::keyClick(form.field(0), Qt::Key_Return);
    QTest::mouseClick(form.field(1), Qt::LeftButton);
    waitFor([] { return false; }, 100);

    // The window down to its key panels, and below them two strips of the
    // problem page: the first answer field with its circle, and the second
    // with the line above it.
    const int panelsBottom = window.mdiArea()->mapTo(&window, QPoint(0, 0)).y();
    const auto onForm = [&](const QWidget *w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
    const QRect first = onForm(form.field(0)).united(onForm(form.mark(0)));
    const QRect second = onForm(form.field(1));
    const QList<QRect> strips = {
        QRect(0, first.top() - 1, form.width(), first.height() + 2),
        QRect(0, second.top() - 18, form.width(), second.height() + 20),
    };
    const int formX = form.mapTo(&window, QPoint(0, 0)).x();
    QList<QPoint> stripAt;
    for (int y = panelsBottom; const QRect &strip : strips) {
        stripAt << QPoint(formX, y);
        y += strip.height();
    }

    WindowPicture picture;
    picture.image = QImage(size, QImage::Format_RGB32);
    picture.image.fill(Qt::white);
    {
        QPainter painter(&picture.image);
        painter.drawPixmap(0, 0, window.grab(QRect(0, 0, window.width(), panelsBottom)));
        for (int i = 0; i < strips.size(); ++i)
            painter.drawPixmap(stripAt[i], form.grab(strips[i]));
    }
    // Where a control of the page lands in the picture.
    const auto onPage = [&](const QWidget *w) {
        if (!w || !w->isVisibleTo(&form))
            return QRect();
        const QRect r = onForm(w);
        for (int i = 0; i < strips.size(); ++i) {
            if (strips[i].contains(r))
                return r.translated(stripAt[i] - strips[i].topLeft());
        }
        return QRect();
    };
    const QRect inside(QPoint(0, 0), size);
    const auto put = [&](const QString &name, const QRect &r) {
        const QRect shown = r.intersected(inside);
        if (!shown.isEmpty())
            picture.targets.insert(name, shown);
    };
    for (const char *name : {"Command3", "Command1", "Command43", "Command45", "Command46"})
        put(QString::fromLatin1(name), rectIn(window.findChild<QPushButton *>(QLatin1StringView(name)), &window));
    put(u"Letters"_s, rectIn(window.Picture2(), &window));
    put(u"Symbols"_s, unitedKeys(window, kSymbolKeys));
    put(u"Places"_s, unitedKeys(window, kPlaceKeys));
    put(u"Arrows"_s, unitedKeys(window, kArrowKeys));
    put(u"Mark"_s, onPage(form.mark(0)));
    // The caret waits at the start of the empty field.
    const QRect field = onPage(form.field(1));
    put(u"Caret"_s, QRect(field.left(), field.top(), std::min(16, field.width()), field.height()));
    if (QMenuBar *bar = window.menuBar()) {
        for (QAction *action : bar->actions()) {
            if (action->text() == u"表示"_s && action->isVisible())
                put(u"ViewMenu"_s, QRect(bar->mapTo(&window, bar->actionGeometry(action).topLeft()),
                                         bar->actionGeometry(action).size()));
        }
    }
    // Peskar writes the learner's answers when it ends; this run leaves none.
    window.hide();
    return picture;
}

QList<PlacedLine> placeLines(const QList<PointerPlan> &plans, const WindowPicture &picture, PicturePlace place)
{
    QList<PlacedLine> lines;
    QSet<QString> framed;
    for (const PointerPlan &plan : plans) {
        if (!picture.targets.contains(plan.target))
            continue;
        const QRect target = toTwips(picture.targets.value(plan.target), place);
        if (plan.label.isEmpty()) {
            if (framed.contains(plan.target))
                continue;
            framed.insert(plan.target);
            // Three pixels clear of what it frames.
            const QRect r = target.adjusted(-3 * kTwipsPerPixel, -3 * kTwipsPerPixel, 3 * kTwipsPerPixel,
                                            3 * kTwipsPerPixel);
            const QPoint a = r.topLeft(), b = r.topRight(), c = r.bottomRight(), d = r.bottomLeft();
            for (const QLine &side : {QLine(a, b), QLine(d, c), QLine(a, d), QLine(b, c)})
                lines << PlacedLine{QString(), plan.target, side};
            continue;
        }
        // An end well inside the target stays; any other moves onto it.
        const int inset = std::min({4 * kTwipsPerPixel, target.width() / 4, target.height() / 4});
        const QRect well = target.adjusted(inset, inset, -inset, -inset);
        const QPoint end = well.contains(plan.pictureEnd) ? plan.pictureEnd : clampInto(plan.pictureEnd, well);
        lines << PlacedLine{plan.label, plan.target, QLine(end, plan.labelEnd)};
    }
    return lines;
}

QList<PointerPlan> answeringPlans()
{
    return {
        {u"Label2"_s, u"Command3"_s, {420, 2880}, {900, 1680}},
        {u"Label2"_s, u"Command1"_s, {960, 3300}, {900, 1680}},
        {u"Label8"_s, u"ViewMenu"_s, {1620, 2940}, {3420, 1680}},
        {u"Label3"_s, u"Letters"_s, {5100, 3660}, {4860, 2160}},
        {u"Label4"_s, u"Symbols"_s, {2220, 5160}, {1800, 6540}},
        {u"Label5"_s, u"Places"_s, {6480, 5100}, {5820, 6600}},
        {u"Label10"_s, u"Command46"_s, {7620, 4560}, {7560, 5400}},
        {u"Label10"_s, u"Command45"_s, {7920, 5040}, {7560, 5400}},
        {u"Label11"_s, u"Command43"_s, {9120, 4980}, {9120, 7200}},
        {u"Label12"_s, u"Caret"_s, {8040, 6300}, {6240, 8220}},
        {u"Label13"_s, u"Mark"_s, {660, 6420}, {480, 7500}},
        {u"Label15"_s, u"Arrows"_s, {5160, 4980}, {3420, 7200}},
        {QString(), u"Letters"_s, {}, {}},
        {QString(), u"Symbols"_s, {}, {}},
        {QString(), u"Places"_s, {}, {}},
    };
}

} // namespace tesmal::guideart
