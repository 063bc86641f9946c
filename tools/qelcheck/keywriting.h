#pragma once

#include "editor/answerfiles.h"
#include "shell/program.h"

#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace tesmal {

// Whether a learner could write an accepted answer: every symbol must be on
// one of the program's key panels or come from its keyboard, and the cells
// must come out of the program's own editor when written in order, each
// place and exponent chosen with the place buttons.
class KeyWriting
{
public:
    explicit KeyWriting(Program program);
    ~KeyWriting();
    KeyWriting(const KeyWriting &) = delete;
    KeyWriting &operator=(const KeyWriting &) = delete;

    // Can the learner write `symbol` in this program at all?
    bool canWriteSymbol(const QString &symbol) const;

    struct Refusal
    {
        int cell = 0; // the key cell (from 0) where writing fails
        QString reason;
    };

    // Writes `key` into an answer field of `fieldTwips` with the editor.
    // No value when the editor gives back exactly the key.
    std::optional<Refusal> write(const AnswerKey &key, QSize fieldTwips) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tesmal
