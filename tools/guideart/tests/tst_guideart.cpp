// The guide pages point at what their labels name: their pictures are drawn
// again from our windows, and every red line checked against them.
#include "guide/guidepages.h"
#include "tools/guideart/guideart.h"

#include <QImageReader>
#include <QLabel>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace tesmal;
using namespace tesmal::guideart;

namespace {

// These must match the place and size that main uses for the answering picture, or the checks
// below compare against the wrong spot.
const PicturePlace kPlace{{60, 2520}};
const QSize kPictureSize(9570 / 15, 4380 / 15);

// QPoint divides by a real number and rounds to the nearest pixel, so 1807 twips give 120 pixels
// and 1808 give 121.
QPoint pixels(QPoint twips)
{
    return twips / 15;
}

} // namespace

// Every test reads the pictures composed once in initTestCase; none of them writes a picture file.
class TestGuideArt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyPointerEndsOnWhatItsLabelNames();
    void framesGoRoundTheirKeys();
    void guideLabelsLeaveEachOtherAlone();
    void thePictureIsTheOneThePageShows();
    void endsOffTheTargetMoveOntoIt();
    void everyReadingPointerEndsOnWhatItsLabelNames();
    void readingLabelsLeaveEachOtherAndThePicturesAlone();
    void theReadingPicturesAreTheOnesThePageShows();
    void cutsFallBetweenControlsAndLines();

private:
    std::optional<WindowPicture> picture_;
    std::optional<ReadingPictures> reading_;
    QList<QRect> readingPlaces_; // Image1 to Image3 on the page, pixels
};

void TestGuideArt::initTestCase()
{
    // If a QVERIFY fails in initTestCase, QtTest skips every other test, so none of them runs on a
    // missing picture.
    picture_ = composeAnsweringPicture(QStringLiteral(TESMAL_SOURCE_DIR "/content"), kPictureSize);
    QVERIFY(picture_);
    guide::Form2 page(u"Tesmal"_s);
    const QStringList images = {u"Image1"_s, u"Image2"_s, u"Image3"_s};
    for (const QString &name : images)
        readingPlaces_ << page.findChild<QLabel *>(name)->geometry();
    // These are the same sizes and keep-clear rectangles that drawReadingPage passes, so the
    // pictures match what the tool writes.
    reading_ = composeReadingPictures(QStringLiteral(TESMAL_SOURCE_DIR "/content"), readingPlaces_[0].size(),
                                      readingPlaces_[1].size(), readingPlaces_[2].size(),
                                      labelsOnPictures(page, images, u"Label4"_s));
    QVERIFY(reading_);
}

// This checks the compiled answering lines against a freshly composed picture. Each pointer's
// picture end must lie in its target, shifted to page pixels, and its label end must lie within 4
// pixels of the named label.
void TestGuideArt::everyPointerEndsOnWhatItsLabelNames()
{
    guide::Form3 page(u"Tesmal"_s);
    QSet<QString> seen;
    for (const guide::GuideLine &line : guide::answeringPageLines()) {
        const QString label = QString::fromLatin1(line.label);
        const QString target = QString::fromLatin1(line.target);
        // Frames carry no label and are checked in framesGoRoundTheirKeys.
        if (label.isEmpty())
            continue;
        seen.insert(label + u'>' + target);
        QVERIFY2(picture_->targets.contains(target), qPrintable(target));
        const QRect inPicture = picture_->targets.value(target).translated(pixels(kPlace.topLeftTwips));
        QVERIFY2(inPicture.contains(pixels(line.twips.p1())),
                 qPrintable(u"%1 -> %2: the end (%3, %4) is off (%5, %6, %7 x %8)"_s.arg(label, target)
                                .arg(pixels(line.twips.p1()).x()).arg(pixels(line.twips.p1()).y())
                                .arg(inPicture.x()).arg(inPicture.y()).arg(inPicture.width()).arg(inPicture.height())));
        const auto *text = page.findChild<QLabel *>(label);
        QVERIFY2(text, qPrintable(label));
        QVERIFY2(text->geometry().adjusted(-4, -4, 4, 4).contains(pixels(line.twips.p2())), qPrintable(label));
    }
    // Each label's pointers, none left out.
    for (const PointerPlan &plan : answeringPlans()) {
        if (!plan.label.isEmpty())
            QVERIFY2(seen.contains(plan.label + u'>' + plan.target), qPrintable(plan.label + u" -> "_s + plan.target));
    }
}

// Each side of a frame is the rectangle spanned by its two ends. Uniting a target's four sides
// gives the frame's box.
void TestGuideArt::framesGoRoundTheirKeys()
{
    QHash<QString, QRect> framed;
    for (const guide::GuideLine &line : guide::answeringPageLines()) {
        // A frame's label is an empty C string, so its first char is zero.
        if (*line.label)
            continue;
        const QString target = QString::fromLatin1(line.target);
        const QRect side = QRect(pixels(line.twips.p1()), pixels(line.twips.p2())).normalized();
        framed[target] = framed.value(target).united(side);
    }
    // The answering page has exactly three frames.
    QCOMPARE(framed.size(), 3);
    for (auto it = framed.cbegin(); it != framed.cend(); ++it) {
        const QRect keys = picture_->targets.value(it.key()).translated(pixels(kPlace.topLeftTwips));
        // With proper containment the target must lie strictly inside the frame, touching no side;
        // the next check keeps the frame within 6 pixels of it.
        QVERIFY2(it.value().contains(keys, true), qPrintable(it.key()));
        QVERIFY2(keys.adjusted(-6, -6, 6, 6).contains(it.value()), qPrintable(it.key()));
    }
}

void TestGuideArt::guideLabelsLeaveEachOtherAlone()
{
    guide::Form2 reading(u"Tesmal"_s);
    guide::Form3 answering(u"Tesmal"_s);
    // The same check runs over both pages in turn.
    for (const QWidget *page : {static_cast<QWidget *>(&reading), static_cast<QWidget *>(&answering)}) {
    const auto labels = page->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QLabel *a : labels) {
        // Only labels with text are compared, so labels without text may overlap anything.
        if (a->text().isEmpty())
            continue;
        for (const QLabel *b : labels) {
            if (a != b && !b->text().isEmpty())
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(page->objectName() + u": "_s + a->objectName() + u" covers "_s
                                    + b->objectName()));
        }
    }
    }
}

void TestGuideArt::thePictureIsTheOneThePageShows()
{
    QImageReader reader(QStringLiteral(TESMAL_SOURCE_DIR "/content/illust/form3_image1.png"));
    // The checked-in file must already have the size composed here, so a picture left at an old
    // size fails.
    QCOMPARE(reader.size(), kPictureSize);
    QCOMPARE(picture_->image.size(), kPictureSize);
}

// The lines keep the plans' order and C gives none, so lines[1] is B. B's end at x 3000 lies right
// of the key's 1560 to 2160, so it moves onto the key and keeps its y of 3300.
void TestGuideArt::endsOffTheTargetMoveOntoIt()
{
    WindowPicture picture;
    picture.targets.insert(u"Key"_s, QRect(100, 40, 40, 20)); // page twips 1560..2160, 3120..3420
    const QList<PointerPlan> plans = {
        {u"A"_s, u"Key"_s, {1800, 3300}, {0, 0}},     // on the key: stays
        {u"B"_s, u"Key"_s, {3000, 3300}, {0, 0}},     // to its right: moves onto it
        {u"C"_s, u"Gone"_s, {3000, 3300}, {0, 0}},    // nothing to point at: no line
    };
    const auto lines = placeLines(plans, picture, kPlace);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].twips.p1(), QPoint(1800, 3300));
    const QRect key = toTwips(picture.targets.value(u"Key"_s), kPlace);
    QVERIFY(key.contains(lines[1].twips.p1()));
    QCOMPARE(lines[1].twips.p1().y(), 3300);
}

// The reading places are already in page pixels, so a picture's targets only need shifting by the
// place of the picture that holds them.
void TestGuideArt::everyReadingPointerEndsOnWhatItsLabelNames()
{
    guide::Form2 page(u"Tesmal"_s);
    const WindowPicture *pictures[] = {&reading_->image1, &reading_->image2, &reading_->image3};
    QSet<QString> seen;
    for (const guide::GuideLine &line : guide::readingPageLines()) {
        const QString label = QString::fromLatin1(line.label);
        const QString target = QString::fromLatin1(line.target);
        seen.insert(label + u'>' + target);
        QRect inPage;
        int holders = 0;
        for (int i = 0; i < 3; ++i) {
            if (pictures[i]->targets.contains(target)) {
                inPage = pictures[i]->targets.value(target).translated(readingPlaces_[i].topLeft());
                ++holders;
            }
        }
        // The target must be in exactly one picture. A name shown in two would make it unclear
        // which picture the line refers to, and in none would leave nothing to check.
        QVERIFY2(holders == 1, qPrintable(target + u" is in %1 pictures"_s.arg(holders)));
        const QPoint end = pixels(line.twips.p1());
        QVERIFY2(inPage.contains(end), qPrintable(u"%1 -> %2: the end (%3, %4) is off (%5, %6, %7 x %8)"_s
                                                      .arg(label, target).arg(end.x()).arg(end.y()).arg(inPage.x())
                                                      .arg(inPage.y()).arg(inPage.width()).arg(inPage.height())));
        const auto *text = page.findChild<QLabel *>(label);
        QVERIFY2(text, qPrintable(label));
        QVERIFY2(text->geometry().adjusted(-4, -4, 4, 4).contains(pixels(line.twips.p2())), qPrintable(label));
    }
    // Every pointer whose target the pictures show is drawn, and every
    // label keeps at least one (an open menu may cover some targets).
    QSet<QString> labelsSeen;
    // This takes the label part of "label>target".
    for (const QString &key : std::as_const(seen))
        labelsSeen.insert(key.section(u'>', 0, 0));
    // A plan whose target no picture shows may have no line, but its label must still have a line
    // to some other target.
    for (const PointerPlan &plan : readingPlans()) {
        bool shown = false;
        for (const WindowPicture *picture : pictures)
            shown = shown || picture->targets.contains(plan.target);
        if (shown)
            QVERIFY2(seen.contains(plan.label + u'>' + plan.target), qPrintable(plan.label + u" -> "_s + plan.target));
        QVERIFY2(labelsSeen.contains(plan.label), qPrintable(plan.label));
    }
    // Peskar's index menu offers the score table: the picture shows it open
    // and the line ends on the item, below the bar, not on a menu title.
    const QRect scores = reading_->image1.targets.value(u"Scores"_s);
    // A Scores target below the bar shows that the menu was open when the picture was taken.
    QVERIFY(!scores.isNull());
    QVERIFY(scores.top() > reading_->image1.targets.value(u"MenuBar"_s).bottom());
}

void TestGuideArt::readingLabelsLeaveEachOtherAndThePicturesAlone()
{
    guide::Form2 page(u"Tesmal"_s);
    const WindowPicture *pictures[] = {&reading_->image1, &reading_->image2, &reading_->image3};
    // The menu caption sits in the bar and covers no menu's title.
    const QRect caption = page.findChild<QLabel *>(u"Label4"_s)->geometry().translated(-readingPlaces_[0].topLeft());
    QVERIFY(reading_->image1.targets.value(u"MenuBar"_s).contains(caption));
    int menus = 0;
    for (auto it = reading_->image1.targets.cbegin(); it != reading_->image1.targets.cend(); ++it) {
        if (!it.key().startsWith(u"Menu:"_s))
            continue;
        ++menus;
        QVERIFY2(!it.value().intersects(caption), qPrintable(it.key()));
    }
    // This requires at least four menu titles, so the check above cannot pass simply because no
    // titles were recorded.
    QVERIFY(menus >= 4);
    // No framed label lies on anything a line points at.
    for (const QLabel *label : page.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Only framed labels named Label... are checked, and the caption is left out since it sits
        // in the bar on purpose.
        if (!label->objectName().startsWith(u"Label"_s) || label->objectName() == u"Label4")
            continue;
        for (int i = 0; i < 3; ++i) {
            for (auto it = pictures[i]->targets.cbegin(); it != pictures[i]->targets.cend(); ++it) {
                // MenuBar is left out, as a label may lie beside the menus across the bar.
                if (it.key() != u"MenuBar")
                    QVERIFY2(!label->geometry().intersects(it.value().translated(readingPlaces_[i].topLeft())),
                             qPrintable(label->objectName() + u" covers "_s + it.key()));
            }
        }
    }
}

void TestGuideArt::theReadingPicturesAreTheOnesThePageShows()
{
    const WindowPicture *pictures[] = {&reading_->image1, &reading_->image2, &reading_->image3};
    for (int i = 0; i < 3; ++i) {
        QImageReader reader(QStringLiteral(TESMAL_SOURCE_DIR "/content/illust/form2_image%1.png").arg(i + 1));
        // Both the saved file and the fresh picture must have the size of their Image label on the
        // page.
        QCOMPARE(reader.size(), readingPlaces_[i].size());
        QCOMPARE(pictures[i]->image.size(), readingPlaces_[i].size());
    }
}

void TestGuideArt::cutsFallBetweenControlsAndLines()
{
    // Looks for any pixel that is not white in r, with both edges included.
    const auto inked = [](const QImage &image, const QRect &r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (image.pixelColor(x, y) != Qt::white)
                    return true;
            }
        }
        return false;
    };
    // Two labels; the cut runs through the second, which goes whole.
    QWidget window;
    window.resize(200, 100);
    window.setStyleSheet(u"QWidget { background: white; } QLabel { background: black; }"_s);
    auto *whole = new QLabel(&window);
    whole->setGeometry(10, 10, 80, 20);
    auto *cut = new QLabel(&window);
    cut->setGeometry(10, 40, 80, 20);
    auto *covered = new QLabel(&window);
    covered->setGeometry(120, 10, 60, 20);
    // The region ends at y 49, so it runs through `cut` (rows 40 to 59). `covered` reaches the
    // keep-clear rectangle at x 150 to 159.
    const QImage image = cutPicture(&window, QRect(0, 0, 200, 50), QSize(200, 50), {QRect(150, 5, 10, 10)});
    QVERIFY(inked(image, QRect(10, 10, 80, 20)));
    // Rows 35 to 49 hold the part of `cut` inside the region, which must be white.
    QVERIFY(!inked(image, QRect(0, 35, 200, 15)));
    // Even the part of `covered` outside the keep-clear rectangle must be white, so a control that
    // touches it goes whole.
    QVERIFY2(!inked(image, QRect(120, 10, 60, 20)), "a label under a keep-clear rectangle stays");

    // A text view cut below its third line keeps three whole lines.
    QTextEdit text;
    text.setFrameShape(QFrame::NoFrame);
    text.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text.setStyleSheet(u"QTextEdit { background: white; color: black; }"_s);
    text.resize(300, 200);
    text.setPlainText(u"HHHH HHHH\nHHHH HHHH\nHHHH HHHH\nHHHH HHHH\nHHHH HHHH"_s);
    text.grab(); // lays the document out
    const QTextBlock fourth = text.document()->findBlockByNumber(3);
    // The block's rectangle is in document coordinates. With no frame and no scrolling, the test
    // uses them as the view's pixels.
    const QRect line = text.document()->documentLayout()->blockBoundingRect(fourth).toAlignedRect();
    // This cuts through the middle of the fourth line. For example, a line at top 58 and height 18
    // gives cutAt 67.
    const int cutAt = line.top() + line.height() / 2;
    const QImage lines = cutPicture(&text, QRect(0, 0, 300, cutAt), QSize(300, cutAt), {});
    // The three lines above the fourth must still show ink.
    QVERIFY(inked(lines, QRect(0, 0, 300, line.top() - 1)));
    // From one row below the fourth line's top down to the cut, everything must be white.
    QVERIFY2(!inked(lines, QRect(0, line.top() + 1, 300, cutAt - line.top() - 1)), "half a line stays");
}

QTEST_MAIN(TestGuideArt)
#include "tst_guideart.moc"
