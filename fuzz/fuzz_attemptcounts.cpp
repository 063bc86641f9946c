// Any bytes as the attempt-count file "YKNo_252.dat", read back as the
// program does at start: it must end without a memory error, and every count
// it keeps must be one a learner can reach.

#include "fuzzfiles.h"

#include "base/scripteddialogs.h"
#include "editor/testing/fakeeditorhost.h"
#include "problems/problempage.h"
#include "problems/testing/quietpageview.h"
#include "shell/storage.h"

#include <memory>

namespace {

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

struct Reader
{
    StorageState state;
    FakeEditorHost host;
    AnswerEditor editor{EditorVariant::Peskar, host};
    Storage storage{state, StorageServices{Program::Peskar, &host.dialogsFake, nullptr, {}}};
    QuietPageView view;
    ProblemPage page{editor, storage, host.dialogsFake, view};
};

Reader *reader;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    reader = new Reader;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzz::scratchPath(u"YKNo_252.dat"_s);
    fuzz::putFile(path, fuzz::bytesOf(data, size));
    reader->page.zeroAttemptCounts();
    reader->page.readAttemptCountsFrom(path);
    for (const auto &page : reader->page.AttemptCount)
        for (const qint32 count : page)
            if (count < 0 || count > kMaxAttemptCount)
                std::abort();
    return 0;
}
