/*
 * Finds the explanation documents of a course. Names map to document files through the explanation
 * name table, whose walk stops at the first entry lacking the searched-for field. A file is looked
 * for in the program folder's document folder before the content root's, matching folder and file
 * names without regard to case and accepting only plain, non-link files. ResolveExplanationPath
 * joins these steps and notifies the user on failure, while missingExplanationDocuments checks the
 * whole table at once.
 */
#include "explain/explanationfiles.h"

#include "base/dialogs.h"
#include "shell/storage.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

// The notice for an explanation that the course does not hold.
constexpr char16_t kNotIncluded[] = u"この説明資料は収録されていません。";

const QString kProgramDocumentFolder = u"Qelfile"_s;
const QString kContentDocumentFolder = u"QELFILE"_s;

// Empty when the root is unset, the folder is missing or is no folder, or the file is absent, not
// a regular file, or a link.
QString documentIn(const QString &root, const QString &folderName, const QString &file)
{
    if (root.isEmpty())
        return {};
    const QString folder = findEntryIgnoringCase(root, folderName);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    const QString path = findEntryIgnoringCase(folder, file);
    // A link could lead anywhere: only the course's own files are shown.
    if (path.isEmpty() || !QFileInfo(path).isFile() || QFileInfo(path).isSymLink())
        return {};
    return path;
}

} // namespace

QString LookUpExplanationFile(const ExplanationNameTable &table, QStringView name)
{
    for (const ExplanationNameEntry &entry : table.Entries) {
        // An unnamed entry ends the table; entries after it are never searched.
        if (entry.Name.isEmpty())
            return {};
        if (entry.Name == name)
            return entry.File;
    }
    return {};
}

QString LookUpExplanationName(const ExplanationNameTable &table, QStringView file)
{
    for (const ExplanationNameEntry &entry : table.Entries) {
        if (entry.File.isEmpty())
            return {};
        if (entry.File == file)
            return entry.Name;
    }
    return {};
}

bool isPlainDocumentName(QStringView file)
{
    if (file.isEmpty() || file == u"." || file == u"..")
        return false;
    for (const QChar ch : file) {
        // ":" would name a drive on the system the tables were written for.
        if (ch == u'/' || ch == u'\\' || ch == u':' || ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return false;
    }
    return true;
}

QString findEntryIgnoringCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // The exact name is tried first; otherwise the entries, sorted by name, are scanned, and the
    // first case-insensitive match wins.
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QString locateExplanationDocument(const StorageState &state, const QString &file)
{
    // Checking the name first keeps a table entry such as "../x" from reaching outside the
    // document folders.
    if (!isPlainDocumentName(file))
        return {};
    const QString inProgram = documentIn(state.ProgramFolder, kProgramDocumentFolder, file);
    if (!inProgram.isEmpty())
        return inProgram;
    return documentIn(state.ContentRoot, kContentDocumentFolder, file);
}

QStringList missingExplanationDocuments(const StorageState &state)
{
    auto table = std::make_unique<ExplanationNameTable>();
    // An unreadable table yields the same empty list as a table with nothing missing.
    if (!readExplanationNameTable(state.ProgramFolder, *table))
        return {};
    QStringList missing;
    for (const ExplanationNameEntry &entry : table->Entries) {
        if (entry.Name.isEmpty())
            break;
        // A name the viewer would refuse is no file the course can hold.
        if (!isPlainDocumentName(entry.File) || missing.contains(entry.File))
            continue;
        if (locateExplanationDocument(state, entry.File).isEmpty())
            missing << entry.File;
    }
    return missing;
}

QString ResolveExplanationPath(const StorageState &state, const ExplanationNameTable &table,
                               Dialogs &dialogs, const QString &name)
{
    const QString file = LookUpExplanationFile(table, name);
    const QString path = locateExplanationDocument(state, file);
    if (path.isEmpty()) {
        // With no table entry the name is logged; with an entry but no document, the file and the
        // content root are logged. Either way one notice is shown and the path is empty.
        dialogs.logFailure(file.isEmpty() ? name : file,
                           file.isEmpty() ? u"no entry in the explanation name table"_s
                                          : u"in neither the program folder nor the course (%1)"_s.arg(state.ContentRoot));
        dialogs.message(QString::fromUtf16(kNotIncluded));
    }
    return path;
}

} // namespace tesmal
