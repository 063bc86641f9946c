/*
 * Finds, loads and grades the course's practice problems. findPracticeFile looks in the data
 * folder of the program folder and then of the content root, letting letter case differ.
 * loadPracticeData uses it to read the page record and then each problem's key files into a
 * PracticeData. grade then checks an answer against that problem's keys.
 */
#include "guide/practicedata.h"

#include "shell/storage.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tesmal::guide {

using namespace Qt::Literals::StringLiterals;

namespace {

QString childAnyCase(const QString &folder, const QString &name, bool wantDir)
{
    // With an empty folder there is nothing to search, so the result is empty.
    if (folder.isEmpty())
        return {};
    const auto fits = [wantDir](const QString &path) {
        const QFileInfo info(path);
        // A file counts only if it is a regular file, not a symbolic link, and its name does not
        // start with a dot.
        return wantDir ? info.isDir() : (info.isFile() && !info.isSymLink() && !info.fileName().startsWith(u'.'));
    };
    // The exact name is tried first; only if that fails are the listed entries compared without
    // regard to case.
    if (const QString exact = joinPath(folder, name); fits(exact))
        return exact;
    const auto filter = (wantDir ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot;
    for (const QString &entry : QDir(folder).entryList(filter)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && fits(joinPath(folder, entry)))
            return joinPath(folder, entry);
    }
    return {};
}

} // namespace

void PracticeData::clear()
{
    Records = {};
    for (auto &keys : Keys) {
        for (AnswerKey &key : keys)
            key.clear();
    }
}

int PracticeData::keyCount(int problem) const
{
    if (problem < 0 || problem >= kPracticeCount)
        return 0;
    // The stored count is clamped to the key slots: 12 gives 10, and -3 gives 0.
    return std::clamp<int>(Records[problem].KeyCount, 0, kPracticeAlternatives);
}

bool PracticeData::grade(int problem, std::span<const StoredCell> answer) const
{
    const int count = keyCount(problem);
    // With no keys nothing can be right.
    if (count == 0)
        return false;
    // Only the first count keys are passed, so unread slots never take part.
    return GradeAnswer(answer, std::span<const AnswerKey>(Keys[problem].data(), static_cast<std::size_t>(count)));
}

QString PracticeData::recordName()
{
    return u"DK00_4.dat"_s;
}

QString PracticeData::keyFileName(int problem, int alternative, int keyCount)
{
    // A problem with one key has no alternative number: problem 0 gives "DA00_4_1.dat", and
    // problem 18's second of two keys gives "DA00_4_19_2.dat".
    if (keyCount == 1)
        return u"DA00_4_%1.dat"_s.arg(problem + 1);
    return u"DA00_4_%1_%2.dat"_s.arg(problem + 1).arg(alternative);
}

QString PracticeData::answerFileName(int problem)
{
    // Unlike the key files, the number counts from 0: problem 0 gives "YK00_4_0.dat".
    return u"YK00_4_%1.dat"_s.arg(problem);
}

QString findPracticeFile(const StorageState &state, const QString &name)
{
    for (const QString &root : {state.ProgramFolder, state.ContentRoot}) {
        const QString data = childAnyCase(root, QString::fromUtf16(kDataFolderName), true);
        if (const QString found = childAnyCase(data, name, false); !found.isEmpty())
            return found;
    }
    return {};
}

PracticeLoad loadPracticeData(const StorageState &state, PracticeData &data)
{
    const QString recordPath = findPracticeFile(state, PracticeData::recordName());
    const auto records = recordPath.isEmpty() ? std::nullopt : readPageRecord(recordPath);
    if (!records)
        return PracticeLoad::RecordMissing;
    // Problems the record does not reach have no keys and are never right.
    data.clear();
    // Lines past the twentieth are ignored; problems with no line keep a default record.
    const int lines = std::min<int>(static_cast<int>(records->size()), kPracticeCount);
    for (int p = 0; p < lines; ++p)
        data.Records[p] = records->at(p);
    for (int p = 0; p < kPracticeCount; ++p) {
        const int count = data.keyCount(p);
        for (int a = 1; a <= count; ++a) {
            // The unclamped KeyCount picks between the single-key and numbered file names.
            const QString path = findPracticeFile(state, PracticeData::keyFileName(p, a, data.Records[p].KeyCount));
            auto key = path.isEmpty() ? std::nullopt : readKeyFile(path);
            if (!key)
                return PracticeLoad::KeyMissing;
            // Keys longer than 51 cells are cut to that length.
            if (key->size() > kPracticeKeyCells)
                key->resize(kPracticeKeyCells);
            data.Keys[p][a - 1] = std::move(*key);
        }
    }
    return PracticeLoad::Loaded;
}

} // namespace tesmal::guide
