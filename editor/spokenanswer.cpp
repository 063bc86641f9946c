/*
 * Builds the text a screen reader speaks for an answer in one pass over its cells in writing
 * order. Three pieces of state carry across cells: whether a fraction bracket is open, the
 * previous cell's place, and whether an exponent bracket is open. For each cell the loop first
 * closes what the cell ends, then opens what it begins. It then records the caret offset and
 * appends the cell's text.
 */
#include "editor/spokenanswer.h"

#include <algorithm>
#include <cstdint>

namespace tesmal {

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr char16_t kOpenDenominator[] = u"［分母 ";
constexpr char16_t kToNumerator[] = u" 分子 ";
constexpr char16_t kOpenNumerator[] = u"［分子 ";
constexpr char16_t kOpenExponent[] = u"［指数 ";
constexpr char16_t kClose[] = u"］";
} // namespace

template <class Int>
SpokenAnswer spokenAnswer(std::span<const BasicAnswerCell<Int>> cells)
{
    SpokenAnswer spoken;
    QString &out = spoken.text;
    bool inFraction = false;
    CellPlace part = CellPlace::Futuu;
    bool inExponent = false;
    // Capped one below kCellCount because offsets[count] is written after the loop and offsets
    // holds kCellCount entries.
    const int count = std::min<int>(int(cells.size()), kCellCount - 1);
    for (int k = 0; k < count; ++k) {
        const auto &cell = cells[k];
        const bool fraction = cell.Place != CellPlace::Futuu;
        // A numerator followed by a denominator starts the next fraction.
        const bool newFraction = inFraction && part == CellPlace::Bunsi && cell.Place == CellPlace::Bunbo;
        // The exponent bracket closes before the fraction bracket, so '［指数 …］' stays nested inside
        // '［分母 … 分子 …］'.
        if (inExponent && (!cell.IsExponent || cell.Place != part || newFraction)) {
            out += kClose;
            inExponent = false;
        }
        if (inFraction && (!fraction || newFraction)) {
            out += kClose;
            inFraction = false;
        }
        if (fraction && !inFraction) {
            out += cell.Place == CellPlace::Bunbo ? kOpenDenominator : kOpenNumerator;
            inFraction = true;
        } else if (fraction && part != cell.Place) {
            out += kToNumerator;
        }
        part = cell.Place;
        if (cell.IsExponent && !inExponent) {
            out += kOpenExponent;
            inExponent = true;
        }
        // Taken before the cell's text is added, so stop k falls just before cell k: in '［分母 2 分子
        // 1］' stop 1 is 9, after ' 分子 '.
        spoken.offsets[k] = int(out.size());
        out += cell.Text == u"|" ? u","_s : cell.Text;
    }
    // Recorded before the closing brackets, so the end caret of 'a［指数 3］' is 6, inside them.
    spoken.offsets[count] = int(out.size());
    if (inExponent)
        out += kClose;
    if (inFraction)
        out += kClose;
    return spoken;
}

template SpokenAnswer spokenAnswer<std::int32_t>(std::span<const BasicAnswerCell<std::int32_t>>);
template SpokenAnswer spokenAnswer<std::int16_t>(std::span<const BasicAnswerCell<std::int16_t>>);

} // namespace tesmal
