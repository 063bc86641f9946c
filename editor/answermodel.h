#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace tesmal {

// Fixed bounds of the editor's tables; they live for the whole run.
inline constexpr int kPageCount = 7;      // pages 0..6
inline constexpr int kFieldCount = 31;    // fields 0..30 per page
inline constexpr int kCellCount = 51;     // cells and caret stops 0..50
inline constexpr int kMaxSymbols = 50;    // cell 50 is only ever the slot
inline constexpr int kFractionCount = 16; // fractions 0..15 per field

// The rows a cell can stand in. Stored and compared as these literals.
inline constexpr char16_t kPlaceNormal[] = u"futuu";
inline constexpr char16_t kPlaceNumerator[] = u"bunsi";
inline constexpr char16_t kPlaceDenominator[] = u"bunbo";

enum class CellPlace : std::uint8_t { Futuu, Bunsi, Bunbo };

QString placeText(CellPlace place);
// No value for a text that names no place.
bool placeFromText(QStringView text, CellPlace &place);

// Fixed y of each row (top of a cell), independent of the field's size
// except the normal row, which is the field's BaseY.
inline constexpr int kNumeratorY = -57;
inline constexpr int kNumeratorExponentY = -62;
inline constexpr int kDenominatorY = 12;
inline constexpr int kDenominatorExponentY = 7;
inline constexpr int kExponentRaise = 5;

template <class Int>
struct BasicAnswerCell
{
    QString Text;
    CellPlace Place = CellPlace::Futuu;
    bool IsExponent = false;
    Int X = 0;
    Int Y = 0;
    Int Width = 0;
    Int Height = 0;
    Int FontSize = 16;
};

template <class Int>
struct BasicFractionExtent
{
    Int NumeratorStart = 0;
    Int DenominatorStart = 0;
    Int DenominatorLeft = 0;
    Int NumeratorWidth = 0;
    Int DenominatorWidth = 0;
};

// The user scale of one answer canvas: x from 0 to ScaleWidth, y from
// ScaleTop down to ScaleTop + ScaleHeight.
struct CanvasScale
{
    int ScaleWidth = 0;
    int ScaleHeight = 0;
    float ScaleTop = 0;
};

// One answer canvas. `Cursor` and `CurrentFraction` are kept by the editor
// per field index, shared by every page.
template <class Int>
struct BasicAnswerField
{
    std::array<BasicAnswerCell<Int>, kCellCount> Cells;
    Int CellCount = 0;
    std::array<Int, kCellCount> StopX{};
    std::array<Int, kCellCount> StopY{};
    std::array<Int, kCellCount> StopHeight{};
    Int BaseX = 0;
    Int BaseY = 0;
    float WidthRatio = 0;
    float HeightRatio = 0;
    bool AllowsFractions = false;
    std::array<BasicFractionExtent<Int>, kFractionCount> Fractions{};
    CanvasScale Scale;
    // How far the drawing on screen is moved left to keep the caret in view;
    // the cells' positions do not depend on it.
    int ScrollX = 0;
};

template <class Int>
struct BasicAnswerPage
{
    Int CurrentField = 0;
    Int LastField = 0;
};

// Peskar keeps its numbers in 32 bits, Nolva in 16.
using AnswerCell = BasicAnswerCell<std::int32_t>;
using AnswerField = BasicAnswerField<std::int32_t>;
using AnswerPage = BasicAnswerPage<std::int32_t>;
using FractionExtent = BasicFractionExtent<std::int32_t>;

// One cell of a stored or accepted answer: what the answer files hold and
// the grading compares.
struct StoredCell
{
    QString Text;
    CellPlace Place = CellPlace::Futuu;
    bool IsExponent = false;

    friend bool operator==(const StoredCell &, const StoredCell &) = default;
};

} // namespace tesmal
