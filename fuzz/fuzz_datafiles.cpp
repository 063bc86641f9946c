// Any bytes as a data file of the programs: an answer file, a key file or a
// page record, then written back and read again. It must end without a
// memory error or undefined behaviour, and what it writes must read back.

#include "base/dataline.h"
#include "base/cp932.h"
#include "editor/answerfiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tesmal;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<DataLine> lines = decodeDataLines(bytes);

    const QList<StoredCell> cells = answerCellsFromLines(lines);
    const AnswerKey key = answerKeyFromLines(lines);
    GradeAnswer(cells, std::span<const AnswerKey>(&key, 1));
    for (const DataLine &fields : lines)
        pageRecordFromLine(fields);

    // Our own writer's output reads back to the same cells.
    const QList<StoredCell> again = answerCellsFromLines(decodeDataLines(encodeAnswerFile(cells)));
    if (again.size() != cells.size())
        std::abort();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // A text the code page cannot hold comes back changed; the rest must not.
        if (fromCp932(toCp932(cells[i].Text)) == cells[i].Text && !(again[i] == cells[i]))
            std::abort();
    }
    return 0;
}
