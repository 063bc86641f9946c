// Any bytes as the explanation name table "data/QelData2.dat", loaded as at
// start and then looked up as the viewer and the item list do: no memory
// error, no entry past the table's end, no document name with a path in it
// resolved.

#include "fuzzfiles.h"

#include "base/scripteddialogs.h"
#include "explain/explanationfiles.h"
#include "explain/itemlist.h"
#include "shell/storage.h"

#include <memory>

namespace {

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

struct Reader
{
    StorageState state;
    ScriptedDialogs dialogs;
    Storage storage{state, StorageServices{Program::Peskar, &dialogs, nullptr, {}}};
    std::unique_ptr<ExplanationNameTable> table = std::make_unique<ExplanationNameTable>();
};

Reader *reader;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    reader = new Reader;
    reader->state.ProgramFolder = fuzz::scratchPath(u"program"_s);
    reader->state.ContentRoot = fuzz::scratchPath(u"program/CDROM"_s);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::putFile(fuzz::scratchPath(u"program/data/QelData2.dat"_s), fuzz::bytesOf(data, size));
    ExplanationNameTable &table = *reader->table;
    reader->dialogs.clear();
    if (!reader->storage.LoadExplanationNameTable(table))
        std::abort();
    const ExplanationFileIndex index(table);
    for (const ExplanationNameEntry &entry : table.Entries) {
        if (entry.Name.isEmpty() && entry.File.isEmpty())
            continue;
        LookUpExplanationFile(table, entry.Name);
        index.nameOf(entry.File);
        itemEntryFor(entry.Name);
        const QString path = ResolveExplanationPath(reader->state, table, reader->dialogs, entry.Name);
        if (!path.isEmpty()
            && !QFileInfo(path).canonicalFilePath().startsWith(QFileInfo(reader->state.ProgramFolder).canonicalFilePath()))
            std::abort();
    }
    return 0;
}
