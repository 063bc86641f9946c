// Any name table and any set of document names, as the item list's folder
// scan meets them: the bytes up to the first NUL are "data/QelData2.dat", the
// rest are file names, one a line, laid out in turn in the program's
// "Qelfile" and the content's "QELFILE" folders. The list is built, searched
// and stepped through; it must end without a memory error, every entry must
// come from the table, and no entry may appear that the filter refuses.

#include "fuzzfiles.h"

#include "base/scripteddialogs.h"
#include "explain/itemlist.h"
#include "explain/testing/quietitemlisthost.h"
#include "shell/fakevolumes.h"
#include "shell/storage.h"

#include <memory>

namespace {

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;


struct Reader
{
    StorageState state;
    ScriptedDialogs dialogs;
    FakeVolumes volumes;
    Storage storage{state, StorageServices{Program::Peskar, &dialogs, &volumes, {}}};
    std::unique_ptr<ExplanationNameTable> table = std::make_unique<ExplanationNameTable>();
};

Reader *reader;

// A name the file system takes as one plain entry, or nothing.
bool usableFileName(const QByteArray &name)
{
    return !name.isEmpty() && name.size() <= 200 && name != "." && name != ".." && !name.contains('/')
           && !name.contains('\0');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    reader = new Reader;
    reader->state.ProgramFolder = fuzz::scratchPath(u"program"_s);
    fuzz::putFile(fuzz::scratchPath(u"program/data/CDFD.dat"_s), "\"No\",\"No\"\r\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input = fuzz::bytesOf(data, size);
    const qsizetype split = input.indexOf('\0');
    const QByteArrayView tableBytes = split < 0 ? input : input.first(split);
    const QByteArrayView nameBytes = split < 0 ? QByteArrayView() : input.sliced(split + 1);

    const QStringList folders{fuzz::scratchPath(u"program/Qelfile"_s), fuzz::scratchPath(u"program/CDROM/QELFILE"_s)};
    for (const QString &folder : folders) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
    int n = 0;
    for (const QByteArray &name : nameBytes.toByteArray().split('\n')) {
        if (n == 200)
            break;
        // A name the file system refuses (too long once decoded) is left out.
        if (usableFileName(name) && fuzz::tryPutFile(folders[n % 2] + u'/' + QFile::decodeName(name), "{\\rtf1 x}"))
            ++n;
    }
    fuzz::putFile(fuzz::scratchPath(u"program/data/QelData2.dat"_s), tableBytes);

    reader->dialogs.clear();
    ExplanationNameTable &table = *reader->table;
    if (!reader->storage.LoadExplanationNameTable(table))
        std::abort();

    QuietItemListHost host;
    ItemList list(host);
    if (list.Build(reader->storage, table) != ItemListBuild::Built)
        std::abort();
    QStringList known;
    for (const ExplanationNameEntry &entry : table.Entries)
        if (const auto item = itemEntryFor(entry.Name))
            known << *item;
    for (const QString &entry : list.entries())
        if (!known.contains(entry) || !PassesItemFilter(entry))
            std::abort();

    // A search for a piece of the first entry, then stepped to the end.
    list.Kensa2_Load();
    const QString text = list.entries().isEmpty() ? u"x"_s : list.entries().first().left(2);
    list.Text1_Change(text);
    list.sMojiKensa(text, list.ItemCount());
    for (int i = 0; i <= list.ItemCount(); ++i)
        list.sMojiKensaZ(text, list.ItemCount());
    if (list.state().ListIndex >= list.ItemCount())
        std::abort();
    return 0;
}
