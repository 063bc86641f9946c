/*
 * Reads the problem page's answers from learners' stores and grades them against the course keys,
 * for a teacher's table. findStores walks the chosen folders for "d…" folders holding an answer
 * folder. readStore takes each store's counts from its count file, raises them to the attempt
 * files present, and hands them to gradeAttempts, which reads and grades each attempt file found.
 * readClass gathers and orders the learners, and summarise and resultsCsv build totals and the CSV
 * from that result. Only reading is done here; no store is written.
 */
#include "problems/results.h"

#include "base/atomicfile.h"
#include "base/dataline.h"
#include "problems/learnerwork.h"
#include "problems/problempage.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

// Texts of the reports, each after the file or folder it is about.
constexpr char16_t kUnreadableFolderText[] = u"フォルダーを読めません。";
constexpr char16_t kLinkNotFollowedText[] = u"リンクなので読みません。";
constexpr char16_t kTooDeepText[] = u"フォルダーが深すぎるので、この下は読みません。";
constexpr char16_t kNoStoresText[] = u"学習者の記録（d で始まり kaitou を持つフォルダー）が見つかりません。";
constexpr char16_t kDamagedCountText[] = u"解答の回数の記録が壊れています。解答のファイルから数えました。";
constexpr char16_t kUnreadableAnswerText[] = u"解答のファイルとして読めません。";
constexpr char16_t kNotAFolderText[] = u"フォルダーではありません。";

// Folders below a chosen folder that are searched, deeper than any
// gathering of stores goes.
constexpr int kMaxDepth = 24;

// Gives the "file: message" form that the problems lists hold, with the path in the platform's
// separators.
QString report(const QString &path, const char16_t *text)
{
    return QDir::toNativeSeparators(path) + u": "_s + QString::fromUtf16(text);
}

// Symbolic links and junctions are both links here, and neither is followed or read.
bool isLink(const QFileInfo &info)
{
    return info.isSymLink() || info.isJunction();
}

// The attempt files of the problem page in `folders`, by field and number;
// the first folder that holds a name wins, as at page opening.
QList<QMap<qint32, QString>> attemptFiles(const QStringList &folders, std::span<const qint32> counts)
{
    // One map per field of `counts`; a QMap keeps its attempts in ascending number, so no sort is
    // needed later.
    QList<QMap<qint32, QString>> files(qsizetype(counts.size()));
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        const QStringList names =
            dir.entryList({u"Yk252_*.dat"_s}, QDir::Files | QDir::System | QDir::Hidden, QDir::Unsorted);
        for (const QString &name : names) {
            // Names that do not parse, belong to another page, name a field beyond `counts` or an
            // attempt beyond that field's count are passed over.
            const auto attempt = parseAnswerFileName(name);
            if (!attempt || attempt->page != kProblemPageNumber || attempt->field >= qsizetype(counts.size())
                || attempt->attempt > counts[attempt->field])
                continue;
            files[attempt->field].insert(attempt->attempt, dir.filePath(name)); // keeps the first
        }
    }
    return files;
}

std::optional<QList<qint32>> countsFromFile(const QString &path, int fieldCount)
{
    // A failed read, a file over the byte limit or a damaged count file all give no value.
    const auto bytes = readRegularFile(path, kDataFileByteLimit);
    const auto entries = bytes ? parseAttemptCountFile(*bytes) : std::nullopt;
    if (!entries)
        return std::nullopt;
    // Counts start at zero; entries for other pages or fields beyond `fieldCount` are ignored, and
    // a later entry for the same field replaces an earlier one.
    QList<qint32> counts(fieldCount, 0);
    for (const AttemptCountEntry &entry : *entries) {
        if (entry.page == kProblemPageNumber && entry.field < fieldCount)
            counts[entry.field] = entry.count;
    }
    return counts;
}

bool isStore(const QFileInfo &folder)
{
    const QString name = folder.fileName();
    // The name must be at least two characters and start with 'd', so "d" alone is no store; the
    // rest of the name becomes the learner (e.g. "d12" gives "12").
    if (name.size() < 2 || name.front() != u'd')
        return false;
    const QFileInfo answers(QDir(folder.filePath()).filePath(QString::fromUtf16(kAnswerFolderName)));
    // The answer folder must be a real folder, not a link to one.
    return answers.isDir() && !isLink(answers);
}

void scan(const QFileInfo &folder, const QString &base, int depth, StoreScan &found)
{
    // A store ends the descent: folders below it are not searched for further stores.
    if (isStore(folder)) {
        // `shown` is relative to `base`, the parent of the chosen folder, so it starts with that
        // folder's name: root /x/class and store /x/class/a/d12 give "class/a/d12".
        found.stores.append({folder.fileName().mid(1), folder.filePath(), QDir(base).relativeFilePath(folder.filePath())});
        return;
    }
    // Work set aside for other learners is not yet theirs.
    if (folder.fileName() == LearnerWork::holdingFolderName())
        return;
    // The depth test comes after the store test, so a store at the deepest level is still found;
    // only descending further is refused and reported.
    if (depth >= kMaxDepth) {
        found.problems << report(folder.filePath(), kTooDeepText);
        return;
    }
    const QDir dir(folder.filePath());
    // Listing a folder needs both read and execute permission.
    if (!folder.isReadable() || !folder.isExecutable()) {
        found.problems << report(folder.filePath(), kUnreadableFolderText);
        return;
    }
    const QFileInfoList children =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo &child : children) {
        if (isLink(child)) {
            found.problems << report(child.filePath(), kLinkNotFollowedText);
            continue;
        }
        scan(child, base, depth + 1, found);
    }
}

// Cells compared exactly, as the grading compares them.
QString cellsKey(std::span<const StoredCell> cells)
{
    // Each cell adds its text, a unit separator (0x1f) and one character for place and exponent:
    // place value 1 as an exponent gives '0' + 1*2 + 1, that is '3'. Equal keys mean cells that
    // match exactly.
    QString key;
    for (const StoredCell &cell : cells) {
        key += cell.Text;
        key += QChar(0x1f);
        key += QChar(u'0' + int(cell.Place) * 2 + (cell.IsExponent ? 1 : 0));
    }
    return key;
}

QString symbolText(const StoredCell &cell)
{
    // A stored "|" is written out as a comma.
    return cell.Text == u"|" ? u","_s : cell.Text;
}

// A run of cells of one row: exponents after "^", in brackets when longer.
QString rowText(std::span<const StoredCell> cells)
{
    QString text;
    // A run of exponent cells follows a single "^": one raised cell gives "x^2", two give
    // "x^(23)".
    for (std::size_t i = 0; i < cells.size();) {
        if (!cells[i].IsExponent) {
            text += symbolText(cells[i++]);
            continue;
        }
        QString raised;
        int n = 0;
        for (; i < cells.size() && cells[i].IsExponent; ++i, ++n)
            raised += symbolText(cells[i]);
        text += n == 1 ? u'^' + raised : u"^("_s + raised + u')';
    }
    return text;
}

QString bracketed(const QString &part, std::size_t cells)
{
    // Only a part of more than one cell is put in brackets, so "1/2" stays bare while "12/3"
    // becomes "(12)/3".
    return cells > 1 ? u'(' + part + u')' : part;
}

QString csvField(const QString &text)
{
    // Text with no comma, quote or line break is written as it is; otherwise quotes are doubled
    // and the whole is quoted.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

// Numbers within names in their order (7 before 12), whatever the locale.
int naturalCompare(const QString &a, const QString &b)
{
    // Digit runs are compared as numbers: "d7" against "d12" compares runs of length 1 and 2, so
    // "d7" comes first. Other characters compare by their UTF-16 value.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Leading zeros aside, a longer run is the larger number.
            QStringView na = QStringView(a).sliced(i, ei - i), nb = QStringView(b).sliced(j, ej - j);
            while (na.size() > 1 && na.front() == u'0')
                na = na.sliced(1);
            while (nb.size() > 1 && nb.front() == u'0')
                nb = nb.sliced(1);
            if (na.size() != nb.size())
                return na.size() < nb.size() ? -1 : 1;
            if (const int c = na.compare(nb); c != 0)
                return c;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // When one string is used up, the one with less left comes first; "007" and "7" compare equal.
    return a.size() - i == b.size() - j ? 0 : (a.size() - i < b.size() - j ? -1 : 1);
}

QString medianText(const std::optional<double> &median)
{
    // Six significant digits, or empty when nobody tried.
    return median ? QString::number(*median, 'g', 6) : QString();
}

} // namespace

std::optional<CourseKeys> readCourseKeys(const StorageState &course, QString *missing)
{
    const int page = kProblemPageNumber;
    const QString recordName = ProblemPage::pageRecordName(page);
    const QString recordPath = findProblemDataFile(course, recordName);
    // A record that is not found or cannot be read reports the record's name in `missing`.
    const auto records = recordPath.isEmpty() ? std::nullopt : readPageRecord(recordPath);
    if (!records) {
        if (missing)
            *missing = recordName;
        return std::nullopt;
    }
    CourseKeys keys;
    // At most kFieldCount fields, fewer when the record has fewer lines.
    const int fields = std::min<int>(int(records->size()), kFieldCount);
    for (int q = 0; q < fields; ++q) {
        const qint32 keyCount = records->at(q).KeyCount;
        QList<AnswerKey> alternatives;
        // The key count is clamped to 0..kAlternativeCount for the loop, so zero or a negative
        // count gives a field with no alternatives, while the file name is still built from the
        // unclamped count.
        for (int a = 1; a <= std::clamp<int>(keyCount, 0, kAlternativeCount); ++a) {
            const QString name = ProblemPage::keyFileName(page, q + 1, a, keyCount);
            const QString path = findProblemDataFile(course, name);
            auto key = path.isEmpty() ? std::nullopt : readKeyFile(path);
            // The first key file that cannot be found or read ends the whole read, with its name
            // in `missing`.
            if (!key) {
                if (missing)
                    *missing = name;
                return std::nullopt;
            }
            // Keys longer than kKeyCellCount cells are cut to that length.
            if (key->size() > kKeyCellCount)
                key->resize(kKeyCellCount);
            alternatives.append(std::move(*key));
        }
        keys.fields.append(std::move(alternatives));
    }
    return keys;
}

CourseKeys keysOfPage(const ProblemPage &page, int fieldCount)
{
    CourseKeys keys;
    for (int q = 0; q < std::min(fieldCount, kFieldCount); ++q) {
        // The page's records are those at index kProblemPageNumber; only the first KeyCount
        // alternatives of each field are taken, clamped to 0..kAlternativeCount.
        const int count = std::clamp<int>(page.Records[kProblemPageNumber][q].KeyCount, 0, kAlternativeCount);
        keys.fields.append(QList<AnswerKey>(page.Keys[q].begin(), page.Keys[q].begin() + count));
    }
    return keys;
}

QList<FieldResult> gradeAttempts(const QStringList &answerFolders, std::span<const qint32> counts,
                                 const CourseKeys &keys, QStringList *problems)
{
    const int fieldCount = int(keys.fields.size());
    QList<qint32> bounded(fieldCount, 0);
    // Counts are clamped to 0..kMaxAttemptCount; fields with no entry in `counts` stay at 0.
    for (int f = 0; f < fieldCount && f < int(counts.size()); ++f)
        bounded[f] = std::clamp<qint32>(counts[f], 0, kMaxAttemptCount);
    const QList<QMap<qint32, QString>> files = attemptFiles(answerFolders, bounded);

    QList<FieldResult> fields(fieldCount);
    for (int f = 0; f < fieldCount; ++f) {
        FieldResult &field = fields[f];
        field.count = bounded[f];
        // Attempts come in ascending number, and only numbers with a file present get an entry.
        for (auto it = files[f].cbegin(); it != files[f].cend(); ++it) {
            AttemptResult attempt;
            attempt.number = it.key();
            const QFileInfo info(it.value());
            // A link is not read; it and a file that cannot be read as an answer stay with `found`
            // false and are reported.
            if (auto cells = isLink(info) ? std::nullopt : readAnswerFile(it.value())) {
                attempt.found = true;
                attempt.cells = std::move(*cells);
                attempt.written = info.lastModified();
                attempt.right = GradeAnswer(attempt.cells, keys.fields[f]);
                // Ascending order makes this the lowest right attempt number.
                if (attempt.right && field.firstRight == 0)
                    field.firstRight = attempt.number;
                // Only a right attempt whose number equals the count, the latest one, sets
                // `rightNow`.
                if (attempt.right && attempt.number == field.count)
                    field.rightNow = true;
            } else if (problems) {
                *problems << report(it.value(), kUnreadableAnswerText);
            }
            field.attempts.append(std::move(attempt));
        }
    }
    return fields;
}

StoreScan findStores(const QStringList &roots)
{
    StoreScan found;
    for (const QString &root : roots) {
        // The chosen folder is made absolute and cleaned before its checks, so a relative root
        // works too.
        const QFileInfo info(QDir::cleanPath(QDir(root).absolutePath()));
        if (isLink(info)) {
            found.problems << report(root, kLinkNotFollowedText);
            continue;
        }
        if (!info.isDir()) {
            found.problems << report(root, kNotAFolderText);
            continue;
        }
        const qsizetype before = found.stores.size();
        // The parent of the chosen folder is the base for the shown paths.
        const QString base = info.dir().path();
        scan(info, base, 0, found);
        // A chosen folder with no store anywhere below it is reported.
        if (found.stores.size() == before)
            found.problems << report(root, kNoStoresText);
    }
    return found;
}

LearnerResults readStore(const StoreLocation &store, const CourseKeys &keys)
{
    LearnerResults results;
    results.learner = store.learner;
    results.folder = store.shown;
    const int fieldCount = int(keys.fields.size());
    const QString answers = QDir(store.path).filePath(QString::fromUtf16(kAnswerFolderName));
    const QFileInfo answersInfo(answers);
    // An answer folder that cannot be listed gives a learner with `fieldCount` empty fields and a
    // problem.
    if (!answersInfo.isReadable() || !answersInfo.isExecutable()) {
        results.problems << report(answers, kUnreadableFolderText);
        results.fields.resize(fieldCount);
        return results;
    }

    QList<qint32> counts(fieldCount, 0);
    const QString countPath = QDir(answers).filePath(ProblemPage::attemptCountFileName());
    const QFileInfo countInfo(countPath);
    // A link is read even when its target is gone, so a broken count file link is reported as
    // damaged rather than taken as no file.
    if (countInfo.exists() || isLink(countInfo)) {
        if (auto read = countsFromFile(countPath, fieldCount))
            counts = *read;
        else
            results.problems << report(countPath, kDamagedCountText);
    }
    // The count file is the newest file, the one a power cut tears: no
    // count stays below an attempt file that is there.
    const QStringList names = QDir(answers).entryList({u"Yk252_*.dat"_s}, QDir::Files | QDir::System | QDir::Hidden);
    // Counts rise to the highest attempt file of each field: a count file saying 3 beside
    // Yk252_3_0_5.dat gives field 0 a count of 5.
    for (const QString &name : names) {
        const auto attempt = parseAnswerFileName(name);
        if (attempt && attempt->page == kProblemPageNumber && attempt->field < fieldCount)
            counts[attempt->field] = std::max(counts[attempt->field], attempt->attempt);
    }
    // Only the store's own answer folder is searched for the attempt files.
    results.fields = gradeAttempts({answers}, counts, keys, &results.problems);
    return results;
}

ClassResults readClass(const QStringList &roots, const CourseKeys &keys)
{
    ClassResults results;
    results.fieldCount = int(keys.fields.size());
    StoreScan scan = findStores(roots);
    results.problems = std::move(scan.problems);
    results.learners.reserve(scan.stores.size());
    for (const StoreLocation &store : scan.stores) {
        LearnerResults learner = readStore(store, keys);
        results.problems << learner.problems;
        results.learners.append(std::move(learner));
    }
    // The order is stable: learner by natural number order, then folder; equal pairs keep the
    // scan's order.
    std::stable_sort(results.learners.begin(), results.learners.end(),
                     [](const LearnerResults &a, const LearnerResults &b) {
                         if (const int c = naturalCompare(a.learner, b.learner); c != 0)
                             return c < 0;
                         return naturalCompare(a.folder, b.folder) < 0;
                     });
    return results;
}

QString resultMark(const FieldResult &field)
{
    if (field.rightNow)
        return u"○"_s;
    return field.count > 0 ? QString::number(field.count) : QString();
}

QList<FieldSummary> summarise(const ClassResults &results)
{
    QList<FieldSummary> summaries(results.fieldCount);
    for (int f = 0; f < results.fieldCount; ++f) {
        FieldSummary &summary = summaries[f];
        QList<qint32> attempts;
        QHash<QString, qsizetype> wrongIndex;
        for (const LearnerResults &learner : results.learners) {
            // A learner with fewer fields than the class is left out of that field's totals.
            if (f >= learner.fields.size())
                continue;
            const FieldResult &field = learner.fields[f];
            if (field.rightNow)
                ++summary.right;
            if (field.count > 0) {
                ++summary.tried;
                attempts.append(field.count);
            }
            // A learner counts once for each wrong answer written.
            QSet<QString> seen;
            for (const AttemptResult &attempt : field.attempts) {
                if (!attempt.found || attempt.right)
                    continue;
                const QString key = cellsKey(attempt.cells);
                if (seen.contains(key))
                    continue;
                seen.insert(key);
                const auto it = wrongIndex.constFind(key);
                if (it == wrongIndex.cend()) {
                    wrongIndex.insert(key, summary.wrong.size());
                    summary.wrong.append({attempt.cells, 1});
                } else {
                    ++summary.wrong[*it].count;
                }
            }
        }
        // The stable sort keeps ties in the order first seen.
        std::stable_sort(summary.wrong.begin(), summary.wrong.end(),
                         [](const WrongAnswer &a, const WrongAnswer &b) { return a.count > b.count; });
        if (!attempts.isEmpty()) {
            std::sort(attempts.begin(), attempts.end());
            const qsizetype n = attempts.size();
            // Odd counts take the middle value; even counts average the two middle ones: 2, 3, 7,
            // 8 give (3 + 7) / 2 = 5.
            summary.medianAttempts =
                n % 2 == 1 ? double(attempts[n / 2]) : (double(attempts[n / 2 - 1]) + double(attempts[n / 2])) / 2.0;
        }
    }
    return summaries;
}

QString answerText(std::span<const StoredCell> cells)
{
    QString text;
    for (std::size_t i = 0; i < cells.size();) {
        if (cells[i].Place == CellPlace::Futuu) {
            std::size_t end = i;
            while (end < cells.size() && cells[end].Place == CellPlace::Futuu)
                ++end;
            text += rowText(cells.subspan(i, end - i));
            i = end;
            continue;
        }
        // A fraction: its numerator cells and denominator cells, as written.
        QList<StoredCell> numerator, denominator;
        for (; i < cells.size() && cells[i].Place != CellPlace::Futuu; ++i)
            (cells[i].Place == CellPlace::Bunsi ? numerator : denominator).append(cells[i]);
        text += bracketed(rowText(numerator), std::size_t(numerator.size())) + u'/'
                + bracketed(rowText(denominator), std::size_t(denominator.size()));
    }
    return text;
}

QByteArray resultsCsv(const ClassResults &results)
{
    const QList<FieldSummary> summaries = summarise(results);
    QStringList lines;
    QStringList header{u"番号"_s, u"フォルダー"_s};
    for (int f = 1; f <= results.fieldCount; ++f)
        header << u"問%1"_s.arg(f) << u"問%1 回数"_s.arg(f) << u"問%1 最初の正解"_s.arg(f);
    lines << header.join(u',');
    for (const LearnerResults &learner : results.learners) {
        QStringList row{csvField(learner.learner), csvField(QDir::toNativeSeparators(learner.folder))};
        for (int f = 0; f < results.fieldCount; ++f) {
            const FieldResult field = f < learner.fields.size() ? learner.fields[f] : FieldResult{};
            // "○" when the latest attempt is right, "×" when tried but not right now, empty when
            // never tried.
            row << (field.rightNow ? u"○"_s : field.count > 0 ? u"×"_s : QString())
                << QString::number(field.count)
                << (field.firstRight > 0 ? QString::number(field.firstRight) : QString());
        }
        lines << row.join(u',');
    }
    // The totals rows keep the three-column layout: right learners under each field's mark column,
    // the median under its count column.
    QStringList right{u"正解の人数"_s, QString()};
    QStringList median{u"回数の中央値"_s, QString()};
    for (const FieldSummary &summary : summaries) {
        right << QString::number(summary.right) << QString() << QString();
        median << QString() << medianText(summary.medianAttempts) << QString();
    }
    lines << right.join(u',') << median.join(u',');
    // The UTF-8 byte-order mark comes first; every line, the last included, ends in CR LF.
    return QByteArray("\xEF\xBB\xBF") + (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
}

} // namespace tesmal
