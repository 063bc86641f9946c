/*
 * Test fixture that fills a temporary folder with a small course and a "gathered" tree holding the
 * QelSoft2 folders of two computers. Each learner's folder is made by a real LearnerJourney run
 * over the course in "prog", so the course must be written first.
 */
#pragma once

#include "problems/testing/learnerjourney.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace tesmal {

using namespace Qt::Literals::StringLiterals;

// One string per QChar, in order, as the editor receives symbols.
inline QStringList symbols(const QString &answer)
{
    QStringList list;
    for (QChar c : answer)
        list << QString(c);
    return list;
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    // The parent folders are made first, so a path may lie deep in a new tree.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Two computers' QelSoft2 folders gathered under "gathered": learner 12 on
// both, 7 who wrote nothing, 30 whose first answer file broke afterwards.
struct GatheredClass
{
    GatheredClass()
    {
        writeSmallCourse(program());
        course.ProgramFolder = program();
        // Each pair is a field index and the answer committed there; fields may repeat.
        journey(u"pc1"_s, u"12"_s, {{0, u"36"_s}, {0, u"540"_s}, {1, u"b"_s}, {2, u"180"_s}, {2, u"18"_s}});
        journey(u"pc1"_s, u"7"_s, {});
        journey(u"pc1"_s, u"30"_s, {{0, u"36"_s}, {1, u"c"_s}});
        journey(u"pc2"_s, u"12"_s, {{0, u"36"_s}});
        // Past the fifty symbols an answer holds: no answer of ours.
        writeBytes(root() + u"/pc1/QelSoft2/d30/kaitou/Yk252_3_0_1.dat"_s, QByteArray("1,futuu,False\r\n").repeated(60));
    }

    void journey(const QString &pc, const QString &learner, const QList<std::pair<int, QString>> &answers)
    {
        // Each computer's QelSoft2 folder serves as that run's user data root.
        LearnerJourney run(program(), root() + u'/' + pc + u"/QelSoft2"_s, learner);
        QVERIFY(run.opened);
        for (const auto &[field, answer] : answers)
            run.commit(field, symbols(answer));
        QVERIFY(run.quit());
    }

    QString program() const { return dir.filePath(u"prog"_s); }
    QString root() const { return dir.filePath(u"gathered"_s); }

    // Everything written lives under this directory and is removed with the fixture.
    QTemporaryDir dir;
    StorageState course;
};

} // namespace tesmal
