#pragma once

#include "editor/answermodel.h"

#include <QString>

#include <array>
#include <span>

namespace tesmal {

// An answer as a screen reader reads it: its symbols in writing order, a
// fraction as "［分母 … 分子 …］" (read as "… 分の …"), a raised run as
// "［指数 …］", the bar as the comma it is drawn as. `offsets[k]` is where
// caret stop k falls in the text.
struct SpokenAnswer
{
    QString text;
    std::array<int, kCellCount> offsets{};
};

// What an answer field says of its answer once graded.
inline constexpr char16_t kGradedCorrectText[] = u"正解";
inline constexpr char16_t kGradedWrongText[] = u"不正解";

template <class Int>
SpokenAnswer spokenAnswer(std::span<const BasicAnswerCell<Int>> cells);

} // namespace tesmal
