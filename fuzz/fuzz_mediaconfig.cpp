// Any bytes as the media configuration "data/CDFD.dat": it must end without a
// memory error, and the mode it settles on is one of the four or none.

#include "fuzzfiles.h"

#include "base/scripteddialogs.h"
#include "shell/storage.h"

namespace {

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

struct Reader
{
    StorageState state;
    ScriptedDialogs dialogs;
    Storage storage{state, StorageServices{Program::Peskar, &dialogs, nullptr, {}}};
};

Reader *reader;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    reader = new Reader;
    reader->state.ProgramFolder = fuzz::scratchPath(u"program"_s);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::putFile(fuzz::scratchPath(u"program/data/CDFD.dat"_s), fuzz::bytesOf(data, size));
    reader->dialogs.clear();
    const MediaModeReading reading = reader->storage.ReadMediaMode();
    if (reading.result != StepResult::Done || !reader->dialogs.shown().isEmpty())
        std::abort();
    static const QStringList modes{QString(), u"YY"_s, u"YN"_s, u"NY"_s, u"NN"_s};
    if (!modes.contains(reading.mode))
        std::abort();
    return 0;
}
