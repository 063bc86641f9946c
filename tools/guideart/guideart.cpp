/*
 * Builds guide pictures of a running Peskar window, records where named controls land in them, and
 * turns planned pointer lines into twips. composeAnsweringPicture and composeReadingPictures start
 * Peskar on a temporary copy of a course through StartedPeskar and drive it with QTest clicks,
 * keys and menus. They grab window parts into images, mostly through cutPicture, which whitens
 * controls the region cuts or that lie under keep-clear rectangles. Target rectangles are stored
 * in picture pixels. placeLines maps those targets with toTwips and turns each PointerPlan into
 * either one line pulled into its target or four frame sides. labelsOnPictures and
 * usageCaptionPlace supply keep-clear areas and a caption spot.
 */
#include "tools/guideart/guideart.h"

#include "base/scripteddialogs.h"
#include "base/testing/copytree.h"
#include "explain/explanationviewer.h"
#include "explain/frmrtf.h"
#include "problems/form3.h"
#include "problems/peskarsession.h"
#include "shell/fakevolumes.h"
#include "shell/mdiform1.h"
#include "shell/pointer.h"
#include "shell/startup.h"
#include "shell/testing/learnernumberanswer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QAbstractTextDocumentLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextCursor>
#include <QTextLayout>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tesmal::guideart {

namespace {

// One pixel counts as 15 twips, so a 10-pixel width becomes 150 twips.
constexpr int kTwipsPerPixel = 15;

// The keys of each group a pointer or frame names.
const QStringList kSymbolKeys = {
    u"Command37"_s, u"Command38"_s, u"Command50"_s, u"Command49"_s, u"Command52"_s, u"Command57"_s, u"Command44"_s,
    u"Command51"_s, u"Command61"_s, u"Command62"_s, u"Command19"_s, u"Command20"_s, u"Command47"_s, u"Command48"_s,
    u"Command36"_s, u"Command21"_s, u"Command22"_s, u"Command23"_s, u"Command24"_s, u"Command63"_s,
};
const QStringList kPlaceKeys = {u"Command39"_s, u"Command40"_s, u"Command41"_s, u"Command42"_s};
const QStringList kArrowKeys = {u"Command53"_s, u"Command54"_s, u"Command55"_s, u"Command56"_s};

// Spins the event loop in slices of at most 20 ms until done() holds, and returns false once ms
// have passed. With a predicate that is always false, it just lets the window settle for ms.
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

// Returns an empty rectangle for a null widget or one hidden relative to window, so united() and
// the put helpers skip it.
QRect rectIn(const QWidget *widget, const QWidget *window)
{
    if (!widget || !widget->isVisibleTo(window))
        return {};
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The keys of a group that are shown, as one rectangle.
QRect unitedKeys(const MDIForm1 &window, const QStringList &names)
{
    // united() ignores null rectangles, so hidden keys add nothing. When every key is hidden the
    // result stays empty, and put later drops it.
    QRect all;
    for (const QString &name : names)
        all = all.united(rectIn(window.findChild<QPushButton *>(name), &window));
    return all;
}

QPoint clampInto(QPoint p, const QRect &r)
{
    // right() and bottom() are the last pixels inside r, so the point stays in r: (5, 50) clamped
    // into (10, 10, 20x20) gives (10, 29).
    return {std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom())};
}

// Everything of `root` that `region` would cut, and everything under a
// keep-clear rectangle (both in root pixels), as rectangles to paint white:
// the leaf controls only, so a panel survives when one of its keys goes.
QList<QRect> cutAway(const QWidget *root, const QRect &region, const QList<QRect> &keepClear)
{
    QList<QRect> away;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        // Top-level windows are skipped, since they are not part of root's grab.
        if (!w->isVisibleTo(root) || w->isWindow())
            continue;
        // A widget with any visible child widget is not a leaf. Only leaves are whitened, so a
        // container's own background survives a partial cut.
        bool leaf = true;
        for (const QObject *child : w->children()) {
            if (child->isWidgetType() && static_cast<const QWidget *>(child)->isVisibleTo(root))
                leaf = false;
        }
        // Text views are cut line by line, below.
        if (!leaf || qobject_cast<const QTextEdit *>(w->parentWidget()))
            continue;
        // A menu bar wider than the picture loses only the titles it cuts.
        if (const auto *bar = qobject_cast<const QMenuBar *>(w)) {
            for (QAction *action : bar->actions()) {
                const QRect g = bar->actionGeometry(action);
                const QRect title(bar->mapTo(root, g.topLeft()), g.size());
                // Only titles the region cuts partly are whitened; titles wholly inside or wholly
                // outside are left alone.
                if (action->isVisible() && title.intersects(region) && !region.contains(title))
                    away << title.intersected(region);
            }
            continue;
        }
        const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
        const QRect shown = r.intersected(region);
        if (shown.isEmpty())
            continue;
        // A leaf is whitened when the region clips it or when it touches any keep-clear rectangle,
        // however slightly. A fully shown leaf clear of them stays.
        bool covered = shown != r;
        for (const QRect &clear : keepClear)
            covered = covered || r.intersects(clear);
        if (covered)
            away << shown;
    }
    return away;
}

// The lines of a text view that `region` (root pixels) shows only in part.
QList<QRect> partLines(const QTextEdit *view, const QWidget *root, const QRect &region)
{
    QList<QRect> away;
    const QWidget *port = view->viewport();
    // Document coordinates map to root as the viewport's position minus the scroll offsets, so a
    // line at document y 100, scrolled by 40, lands 60 pixels below the viewport top.
    const QPoint origin = port->mapTo(root, QPoint(0, 0))
        - QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
    const QRect seen = QRect(port->mapTo(root, QPoint(0, 0)), port->size()).intersected(region);
    auto *layout = view->document()->documentLayout();
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        const QPointF at = layout->blockBoundingRect(block).topLeft();
        const QTextLayout *lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const QRect line = lines->lineAt(i).rect().translated(at).toAlignedRect().translated(origin);
            // Each line is widened to the full width of the visible strip, so only its vertical
            // cut decides. A line half above the region's top edge is whitened across the whole
            // view.
            const QRect row(seen.left(), line.top(), seen.width(), line.height());
            if (row.intersects(seen) && !seen.contains(row))
                away << row.intersected(seen);
        }
    }
    return away;
}

} // namespace

QImage cutPicture(QWidget *root, const QRect &region, QSize size, const QList<QRect> &keepClearInPicture)
{
    // Keep-clear rectangles arrive in picture coordinates and are shifted by the region's offset
    // into root coordinates before cutAway sees them.
    QList<QRect> clear;
    for (const QRect &r : keepClearInPicture)
        clear << r.translated(region.topLeft());
    QList<QRect> away = cutAway(root, region, clear);
    QList<const QTextEdit *> views;
    // findChildren never returns root itself, so a root that is a text view is added here.
    if (const auto *self = qobject_cast<const QTextEdit *>(root))
        views << self;
    for (const QTextEdit *view : root->findChildren<QTextEdit *>()) {
        if (view->isVisibleTo(root))
            views << view;
    }
    for (const QTextEdit *view : std::as_const(views))
        away << partLines(view, root, region);
    // The image takes the requested size, not the region's, so any part the grab does not cover
    // stays white.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, root->grab(region));
    // Rectangles are moved back by the region's offset into picture coordinates.
    for (const QRect &r : std::as_const(away))
        painter.fillRect(r.translated(-region.topLeft()), Qt::white);
    // Keep-clear areas are whitened in full after the cut controls, so labels placed over them sit
    // on white.
    for (const QRect &r : clear)
        painter.fillRect(r.translated(-region.topLeft()), Qt::white);
    return image;
}

namespace {

// The hand pointer drawn with its hot spot at `at`; the rectangle it covers.
QRect drawHand(QImage &image, const QCursor &hand, QPoint at)
{
    // The pixmap is placed so its hot spot falls on at. The returned rectangle is clipped to the
    // image, so a hand near an edge reports only its visible part.
    const QPixmap pixmap = hand.pixmap();
    const QRect r(at - hand.hotSpot(), pixmap.size());
    QPainter(&image).drawPixmap(r.topLeft(), pixmap);
    return r.intersected(image.rect());
}

QRect menuTitle(const QMenuBar *bar, const QWidget *window, QAction *action)
{
    const QRect g = bar->actionGeometry(action);
    return QRect(bar->mapTo(window, g.topLeft()), g.size());
}

} // namespace

namespace {

// Peskar on a copy of the course, with learner 1, on its problem page.
struct StartedPeskar
{
    // The temporary folder holds the program copy, the runtime folder and the documents folder for
    // the whole run.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FakeVolumes volumes;
    LearnerNumberAnswer answer{u"1"_s};
    std::optional<ProgramRun> run;
    std::optional<PeskarSession> session;

    bool start(const QString &courseFolder)
    {
        const QString program = dir.filePath(u"program"_s);
        const QString documents = dir.filePath(u"documents"_s);
        copyTree(courseFolder, program);
        QFile::remove(program + u"/CMakeLists.txt"_s);
        QDir().mkpath(dir.filePath(u"runtime"_s));
        QDir().mkpath(documents);
        // The run receives the scripted dialogs and fake volumes by pointer, so this struct must
        // outlive run. The documents folder is handed over through a lambda that captures its
        // path.
        run.emplace(StartupEnvironment{Program::Peskar, program, dir.filePath(u"runtime"_s), &dialogs, &volumes,
                                       [documents] { return documents; }});
        session.emplace(*run);
        if (run->Main() != StartupOutcome::Running)
            return false;
        // Fails when Main does not report Running, or when the main window and the visible problem
        // form are not both present within 10 seconds.
        return waitFor([&] { return run->mainWindow() && session->form() && session->form()->isVisible(); }, 10000);
    }
    ~StartedPeskar()
    {
        // The session is released before the run it was built on.
        session.reset();
        run.reset();
    }
};

} // namespace

QRect toTwips(const QRect &pixels, PicturePlace place)
{
    // The place's twip offset is added to the scaled pixels: pixel rect (10, 20, 30x40) at place
    // (600, 1200) becomes (750, 1500, 450x600).
    return QRect(place.topLeftTwips + pixels.topLeft() * kTwipsPerPixel, pixels.size() * kTwipsPerPixel);
}

std::optional<WindowPicture> composeAnsweringPicture(const QString &courseFolder, QSize size)
{
    StartedPeskar peskar;
    if (!peskar.start(courseFolder))
        return std::nullopt;
    MDIForm1 &window = *peskar.run->mainWindow();
    Form3 &form = *peskar.session->form();

    // The capital-letter row is put away through the 表示 menu, as a learner
    // can: the labels under the picture leave room for the keys and two
    // answer fields only.
    if (QAction *capitals = window.action(u"Oomoji"_s); capitals && capitals->isChecked())
        capitals->trigger();
    // This gives the window time to relayout after the row is hidden, before anything is measured.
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
    // The first strip keeps one pixel above and below the field and its mark. The second starts 18
    // pixels above its field and ends 2 below it: a field at y 200 and 24 high gives a strip at y
    // 182, 44 high.
    const QList<QRect> strips = {
        QRect(0, first.top() - 1, form.width(), first.height() + 2),
        QRect(0, second.top() - 18, form.width(), second.height() + 20),
    };
    const int formX = form.mapTo(&window, QPoint(0, 0)).x();
    QList<QPoint> stripAt;
    // The strips stack from panelsBottom at the form's x: with panelsBottom 300 and a first strip
    // 30 high, the second strip starts at y 330.
    for (int y = panelsBottom; const QRect &strip : strips) {
        stripAt << QPoint(formX, y);
        y += strip.height();
    }

    WindowPicture picture;
    picture.image = QImage(size, QImage::Format_RGB32);
    picture.image.fill(Qt::white);
    {
        QPainter painter(&picture.image);
        // Whatever falls outside size is clipped by the image, and unpainted areas stay white.
        painter.drawPixmap(0, 0, window.grab(QRect(0, 0, window.width(), panelsBottom)));
        for (int i = 0; i < strips.size(); ++i)
            painter.drawPixmap(stripAt[i], form.grab(strips[i]));
    }
    // Where a control of the page lands in the picture.
    const auto onPage = [&](const QWidget *w) {
        // A control gets a picture rectangle only when one strip contains it entirely; any other
        // control gets an empty rectangle, which put drops.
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
        // Targets are clipped to the picture, and ones with nothing inside are not stored.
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
    // A field outside the strips yields an empty rectangle of width 0, so min keeps the caret
    // empty and put drops it.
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

std::optional<ReadingPictures> composeReadingPictures(const QString &courseFolder, QSize size1, QSize size2,
                                                      QSize size3, const QList<QList<QRect>> &keepClear)
{
    const auto hand = loadPointerFile(courseFolder + u"/H_point.cur"_s);
    if (!hand || hand->pixmap().isNull())
        return std::nullopt;
    StartedPeskar peskar;
    if (!peskar.start(courseFolder))
        return std::nullopt;
    MDIForm1 &window = *peskar.run->mainWindow();
    Form3 &form = *peskar.session->form();
    // QList::value returns an empty list for a missing index, so a picture without its own
    // keep-clear list has none.
    const auto clearOf = [&](int i) { return keepClear.value(i); };
    ReadingPictures pictures;

    // 1: the main window from its top left, the hand on a page button.
    {
        WindowPicture &picture = pictures.image1;
        picture.image = cutPicture(&window, QRect(QPoint(0, 0), size1), size1, clearOf(0));
        const QRect inside(QPoint(0, 0), size1);
        const auto put = [&](const QString &name, const QRect &r) {
            // Unlike the answering picture, a target is kept here only when it lies wholly inside
            // the picture.
            if (inside.contains(r) && !r.isEmpty())
                picture.targets.insert(name, r);
        };
        for (const char *name : {"Command3", "Command1", "Command6"}) {
            const QRect r = rectIn(window.findChild<QPushButton *>(QLatin1StringView(name)), &window);
            // A button touching any keep-clear rectangle is whitened by cutPicture, so it is not
            // offered as a target.
            bool cleared = false;
            for (const QRect &c : clearOf(0))
                cleared = cleared || c.intersects(r);
            if (!cleared)
                put(QString::fromLatin1(name), r);
        }
        if (const QPushButton *b = window.findChild<QPushButton *>(u"Command2"_s); b && b->isVisibleTo(&window)) {
            const QRect r = rectIn(b, &window);
            // The hand is drawn at Command2's centre, and the part of the picture it covers
            // becomes the Hand1 target.
            put(u"Hand1"_s, drawHand(picture.image, *hand, r.center()));
        }
        QMenuBar *bar = window.menuBar();
        QRect scores;
        QRect index;
        QMenu *scoresMenu = nullptr;
        QAction *scoresItem = nullptr;
        QRect scoresTitle;
        for (QAction *action : bar->actions()) {
            if (!action->isVisible() || action->text().isEmpty())
                continue;
            const QRect title = menuTitle(bar, &window, action);
            put(u"Menu:"_s + action->text(), title);
            if (action->text() == u"表示"_s)
                put(u"ViewMenu"_s, title);
            if (action->text() == u"検索"_s)
                put(u"SearchMenu"_s, title);
            if (action->text().startsWith(u"目"_s))
                index = title;
            // The score table, once a menu offers it: its title when it
            // stands in the bar, else the menu that holds it.
            if (action->text().startsWith(u"成績表"_s))
                scores = title;
            // Menus are searched for the score item only while no bar title for it has been seen.
            // A later matching menu overrides an earlier one.
            if (QMenu *menu = action->menu(); menu && scores.isNull()) {
                for (const QAction *item : menu->actions()) {
                    if (item->isVisible() && item->text().startsWith(u"成績表"_s)) {
                        scoresMenu = menu;
                        scoresItem = const_cast<QAction *>(item);
                        scoresTitle = title;
                    }
                }
            }
        }
        // A menu that holds the score table is drawn open below its title,
        // and the line ends on the item; what it covers is no target.
        if (scores.isNull() && scoresMenu) {
            // The menu pops up one pixel below its title. The code waits up to 2 s for it to show
            // and 50 ms more before grabbing it.
            scoresMenu->popup(window.mapToGlobal(scoresTitle.bottomLeft() + QPoint(0, 1)));
            waitFor([&] { return scoresMenu->isVisible(); }, 2000);
            waitFor([] { return false; }, 50);
            const QPoint at = scoresTitle.bottomLeft() + QPoint(0, 1);
            const QRect open(at, scoresMenu->size());
            // Picture 1 starts at the window's top left, so window coordinates serve directly as
            // picture coordinates here.
            QPainter(&picture.image).drawPixmap(at, scoresMenu->grab());
            const QRect item = scoresMenu->actionGeometry(scoresItem).translated(at);
            scoresMenu->hide();
            // Targets under the open menu are removed, except keys starting with "Menu", which
            // keeps the bar titles.
            for (auto it = picture.targets.begin(); it != picture.targets.end();) {
                if (it.value().intersects(open) && !it.key().startsWith(u"Menu"_s))
                    it = picture.targets.erase(it);
                else
                    ++it;
            }
            put(u"Scores"_s, item);
            // The page item of the open menu changes the page too.
            for (QAction *entry : scoresMenu->actions()) {
                if (entry->objectName() == u"mondai3")
                    put(u"PageItem"_s, scoresMenu->actionGeometry(entry).translated(at));
            }
        } else {
            put(u"Scores"_s, scores.isNull() ? index : scores);
        }
        // The bar is clipped to the picture, since a bar wider than size1 would otherwise fail the
        // containment test in put.
        put(u"MenuBar"_s, QRect(bar->mapTo(&window, QPoint(0, 0)), bar->size()).intersected(inside));
    }

    // 3: the top of the problem page and, below it, the strip of its first
    // answer field, the hand beside the field.
    {
        const auto onForm = [&](const QWidget *w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
        const QRect first = onForm(form.field(0)).united(onForm(form.mark(0)));
        // The strip runs the picture's full width and adds 8 pixels above and below the field and
        // its mark.
        const QRect fieldStrip(0, first.top() - 8, size3.width(), first.height() + 16);
        // The top part ends 8 pixels above the strip's place in the picture, and never extends
        // below where the strip starts on the form. With a picture height of 300, a strip 40 high
        // and a strip top of 120, the top part is min(252, 120) = 120 high.
        const int topHeight = std::min(size3.height() - fieldStrip.height() - 8, std::max(0, fieldStrip.top()));
        const QRect top(0, 0, size3.width(), topHeight);
        // The field strip is pinned to the bottom edge of the picture.
        const QPoint fieldAt(0, size3.height() - fieldStrip.height());
        WindowPicture &picture = pictures.image3;
        picture.image = QImage(size3, QImage::Format_RGB32);
        picture.image.fill(Qt::white);
        {
            QPainter painter(&picture.image);
            if (!top.isEmpty())
                painter.drawImage(0, 0, cutPicture(&form, top, top.size(), clearOf(2)));
            QList<QRect> clear;
            // Keep-clear rectangles are given in picture coordinates. The top part starts at the
            // origin and uses them as they are, while for the strip they are shifted by its place
            // in the picture.
            for (const QRect &r : clearOf(2))
                clear << r.translated(-fieldAt);
            painter.drawImage(fieldAt, cutPicture(&form, fieldStrip, fieldStrip.size(), clear));
        }
        const QRect field = onForm(form.field(0)).translated(fieldAt - fieldStrip.topLeft());
        picture.targets.insert(u"Field"_s, field.intersected(QRect(QPoint(0, 0), size3)));
        // The hand sits 12 pixels right of the field, level with its centre.
        picture.targets.insert(u"Hand3"_s,
                               drawHand(picture.image, *hand, QPoint(field.right() + 12, field.center().y())));
    }

    // 2: an explanation window the picture's size, the hand in its text.
    peskar.session->viewer().ShowExplanation(u"外角.rtf"_s);
    frmRtf1 *explanation = peskar.session->viewer().firstWindow();
    // When no explanation window appears within 5 s, the main window is hidden as on success and
    // no pictures are returned.
    if (!explanation || !waitFor([&] { return explanation->isVisible(); }, 5000)) {
        window.hide();
        return std::nullopt;
    }
    // The window is resized to the picture size and given 100 ms to lay out its text before the
    // grab.
    explanation->resize(size2);
    waitFor([] { return false; }, 100);
    {
        WindowPicture &picture = pictures.image2;
        picture.image = cutPicture(explanation, QRect(QPoint(0, 0), size2), size2, clearOf(1));
        const QScrollBar *scroll = explanation->RichTextBox1()->verticalScrollBar();
        if (scroll->isVisibleTo(explanation))
            picture.targets.insert(u"ScrollBar"_s, rectIn(scroll, explanation));
        // The hand on the first link word (underlined), else in the text.
        const RichTextView *view = explanation->RichTextBox1();
        const QRect text = rectIn(view->viewport(), explanation);
        // This is the fallback spot: the middle of the text area, 24 pixels below its top.
        QPoint at = text.topLeft() + QPoint(text.width() / 2, 24);
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            bool found = false;
            for (auto it = block.begin(); !it.atEnd() && !found; ++it) {
                const QTextFragment fragment = it.fragment();
                // Underlined fragments of at least two characters are tried. Placing the cursor
                // after the first character puts the point inside the word, and a point is
                // accepted only if it lies in the visible text area. The first accepted point
                // across the blocks wins.
                if (!fragment.charFormat().fontUnderline() || fragment.length() < 2)
                    continue;
                QTextCursor cursor(view->document());
                cursor.setPosition(fragment.position() + 1);
                const QRect r = view->cursorRect(cursor);
                const QPoint on = view->viewport()->mapTo(explanation, r.center() + QPoint(2, 0));
                found = text.contains(on);
                if (found)
                    at = on;
            }
            if (found)
                break;
        }
        picture.targets.insert(u"Hand2"_s, drawHand(picture.image, *hand, at));
    }
    // The explanation window is closed before the main window is hidden.
    explanation->close();
    // Peskar writes the learner's answers when it ends; this run leaves none.
    window.hide();
    return pictures;
}

// For each named image label, collects the other direct-child labels that overlap it. Each is
// grown by 4 pixels on every side and moved relative to the image's top left. Image labels and
// except are ignored. A missing image label yields an empty list. The result follows the order of
// images, matching the keepClear argument of composeReadingPictures.
QList<QList<QRect>> labelsOnPictures(const QWidget &page, const QStringList &images, const QString &except)
{
    QList<QList<QRect>> all;
    const auto labels = page.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QString &name : images) {
        const QLabel *picture = page.findChild<QLabel *>(name, Qt::FindDirectChildrenOnly);
        const QRect image = picture ? picture->geometry() : QRect();
        QList<QRect> clear;
        for (const QLabel *label : labels) {
            if (images.contains(label->objectName()) || label->objectName() == except
                || !label->geometry().intersects(image))
                continue;
            clear << label->geometry().adjusted(-4, -4, 4, 4).translated(-image.topLeft());
        }
        all << clear;
    }
    return all;
}

QRect usageCaptionPlace(const WindowPicture &picture, QSize captionSize)
{
    const QRect bar = picture.targets.value(u"MenuBar"_s);
    // The caption goes 8 pixels right of the last menu title and is centred in the bar's height.
    // Titles ending at x 179 put it at x 188, and a 20-pixel bar with a 14-pixel caption puts it 3
    // pixels below the bar's top.
    int right = bar.left();
    for (auto it = picture.targets.cbegin(); it != picture.targets.cend(); ++it) {
        if (it.key().startsWith(u"Menu:"_s))
            right = std::max(right, it.value().right() + 1);
    }
    const QRect place(right + 8, bar.top() + (bar.height() - captionSize.height()) / 2, captionSize.width(),
                      captionSize.height());
    const QRect inside(QPoint(0, 0), picture.image.size());
    // Without a MenuBar target the bar is empty, the containment fails, and an empty rectangle
    // comes back; the same happens when the caption would leave the bar or the picture.
    return bar.contains(place) && inside.contains(place) ? place : QRect();
}

QList<PlacedLine> placeLines(const QList<PointerPlan> &plans, const WindowPicture &picture, PicturePlace place)
{
    QList<PlacedLine> lines;
    QSet<QString> framed;
    // Plans whose target the picture lacks, such as PageItem when no menu was opened, produce no
    // lines.
    for (const PointerPlan &plan : plans) {
        if (!picture.targets.contains(plan.target))
            continue;
        const QRect target = toTwips(picture.targets.value(plan.target), place);
        if (plan.label.isEmpty()) {
            // Only the first framing plan for a target draws its frame, so duplicates add no
            // second set of sides.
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
    // Label2 and Label10 appear twice each, so each of those labels draws two lines. The three
    // plans with an empty label frame Letters, Symbols and Places instead of pointing at them.
    return {
        {u"Label2"_s, u"Command3"_s, {420, 2880}, {900, 1680}},
        {u"Label2"_s, u"Command1"_s, {960, 3300}, {900, 1680}},
        {u"Label8"_s, u"ViewMenu"_s, {1620, 2940}, {3420, 1680}},
        {u"Label3"_s, u"Letters"_s, {5100, 3660}, {4860, 2160}},
        {u"Label4"_s, u"Symbols"_s, {2220, 5160}, {1800, 6540}},
        {u"Label5"_s, u"Places"_s, {6480, 5100}, {5820, 6600}},
        {u"Label10"_s, u"Command46"_s, {7620, 4560}, {7560, 5400}},
        {u"Label10"_s, u"Command45"_s, {7920, 5040}, {7560, 5400}},
        {u"Label11"_s, u"Command43"_s, {9120, 4980}, {9120, 7740}},
        {u"Label12"_s, u"Caret"_s, {8040, 6300}, {6240, 8220}},
        {u"Label13"_s, u"Mark"_s, {660, 6420}, {480, 7500}},
        {u"Label15"_s, u"Arrows"_s, {5160, 4980}, {3420, 7200}},
        {QString(), u"Letters"_s, {}, {}},
        {QString(), u"Symbols"_s, {}, {}},
        {QString(), u"Places"_s, {}, {}},
    };
}

QList<PointerPlan> readingPlans()
{
    // Label2 draws to each of the three hands, and Label3 draws to Command3, Command1 and
    // PageItem. Plans for targets a run did not record are skipped by placeLines.
    return {
        {u"Label2"_s, u"Hand1"_s, {4500, 5820}, {5580, 5925}},
        {u"Label3"_s, u"Command3"_s, {900, 2580}, {1740, 1560}},
        {u"Label3"_s, u"Command1"_s, {960, 3480}, {1740, 1560}},
        {u"Label3"_s, u"PageItem"_s, {960, 2700}, {1740, 1560}},
        {u"Label5"_s, u"Command6"_s, {8460, 3540}, {8160, 4200}},
        {u"Label6"_s, u"SearchMenu"_s, {4200, 2580}, {5700, 1995}},
        {u"Label7"_s, u"Scores"_s, {3060, 2580}, {4020, 1605}},
        {u"Label8"_s, u"ViewMenu"_s, {1980, 2460}, {2880, 1215}},
        {u"Label2"_s, u"Hand2"_s, {4140, 10680}, {5580, 5925}},
        {u"Label2"_s, u"Hand3"_s, {7440, 10200}, {5580, 5925}},
        {u"Label9"_s, u"ScrollBar"_s, {3780, 8400}, {2160, 7695}},
    };
}

} // namespace tesmal::guideart
