// The answering guide page points at what its labels name: its picture is
// drawn again from Peskar's window, and every red line checked against it.
#include "guide/guidepages.h"
#include "tools/guideart/guideart.h"

#include <QImageReader>
#include <QLabel>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace tesmal;
using namespace tesmal::guideart;

namespace {

const PicturePlace kPlace{{60, 2520}};
const QSize kPictureSize(9570 / 15, 4380 / 15);

QPoint pixels(QPoint twips)
{
    return twips / 15;
}

} // namespace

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

private:
    std::optional<WindowPicture> picture_;
};

void TestGuideArt::initTestCase()
{
    picture_ = composeAnsweringPicture(QStringLiteral(TESMAL_SOURCE_DIR "/content"), kPictureSize);
    QVERIFY(picture_);
}

void TestGuideArt::everyPointerEndsOnWhatItsLabelNames()
{
    guide::Form3 page(u"Tesmal"_s);
    QSet<QString> seen;
    for (const guide::GuideLine &line : guide::answeringPageLines()) {
        const QString label = QString::fromLatin1(line.label);
        const QString target = QString::fromLatin1(line.target);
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

void TestGuideArt::framesGoRoundTheirKeys()
{
    QHash<QString, QRect> framed;
    for (const guide::GuideLine &line : guide::answeringPageLines()) {
        if (*line.label)
            continue;
        const QString target = QString::fromLatin1(line.target);
        const QRect side = QRect(pixels(line.twips.p1()), pixels(line.twips.p2())).normalized();
        framed[target] = framed.value(target).united(side);
    }
    QCOMPARE(framed.size(), 3);
    for (auto it = framed.cbegin(); it != framed.cend(); ++it) {
        const QRect keys = picture_->targets.value(it.key()).translated(pixels(kPlace.topLeftTwips));
        QVERIFY2(it.value().contains(keys, true), qPrintable(it.key()));
        QVERIFY2(keys.adjusted(-6, -6, 6, 6).contains(it.value()), qPrintable(it.key()));
    }
}

void TestGuideArt::guideLabelsLeaveEachOtherAlone()
{
    guide::Form3 page(u"Tesmal"_s);
    const auto labels = page.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QLabel *a : labels) {
        if (a->text().isEmpty())
            continue;
        for (const QLabel *b : labels) {
            if (a != b && !b->text().isEmpty())
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + u" covers "_s + b->objectName()));
        }
    }
}

void TestGuideArt::thePictureIsTheOneThePageShows()
{
    QImageReader reader(QStringLiteral(TESMAL_SOURCE_DIR "/content/illust/form3_image1.png"));
    QCOMPARE(reader.size(), kPictureSize);
    QCOMPARE(picture_->image.size(), kPictureSize);
}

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

QTEST_MAIN(TestGuideArt)
#include "tst_guideart.moc"
