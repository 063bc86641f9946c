/*
 * Implements the answer editor for one page of answer fields, each held as a run of symbol cells
 * with a place (normal, numerator or denominator) and an exponent flag, a cursor index and one
 * caret stop (x, y, height) per cursor position. Edits and place changes alter cells, then call
 * LayoutAnswer, which computes every cell's position and the field's fraction rows and resets the
 * stops, then DrawAnswer, which repaints the host's canvas, scrolls to the caret and redraws it. A
 * stop that must differ from the laid-out one is set after LayoutAnswer, or it would be
 * overwritten. Caret moves change only the cursor, the stops and the half-step flags, which
 * BlinkCaret reads. While HolePending is set, most actions are refused until the hole is filled or
 * the answer cleared.
 */
#include "editor/answereditor.h"

#include "editor/symbolroutes.h"

#include "base/dialogs.h"
#include "editor/answercanvas.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace tesmal {

using namespace Qt::Literals::StringLiterals;

// Gives the stored text constant for a place; a value outside the three enumerators falls through
// to an empty string.
QString placeText(CellPlace place)
{
    switch (place) {
    case CellPlace::Futuu: return QString::fromUtf16(kPlaceNormal);
    case CellPlace::Bunsi: return QString::fromUtf16(kPlaceNumerator);
    case CellPlace::Bunbo: return QString::fromUtf16(kPlaceDenominator);
    }
    return {};
}

// Reverse of placeText; when the text matches none of the three constants it returns false and
// leaves `place` as it was.
bool placeFromText(QStringView text, CellPlace &place)
{
    if (text == QStringView(kPlaceNormal))
        place = CellPlace::Futuu;
    else if (text == QStringView(kPlaceNumerator))
        place = CellPlace::Bunsi;
    else if (text == QStringView(kPlaceDenominator))
        place = CellPlace::Bunbo;
    else
        return false;
    return true;
}

// Halfway values go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, unlike std::lround, which
// would give 3 and 4.
int roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even.
    return static_cast<int>(std::nearbyint(value));
}

// Only the first UTF-16 unit counts, read as a signed 16-bit number: units from 0x8000 up come out
// negative, while "×" (215) stays 215. An empty text gives 0.
int signedSymbolCode(const QString &text)
{
    if (text.isEmpty())
        return 0;
    return static_cast<std::int16_t>(text.front().unicode());
}

namespace {
// Other_Control is Unicode's Cc category: the C0 controls, Delete and the C1 controls.
bool isControlCharacter(QChar ch)
{
    return ch.category() == QChar::Other_Control;
}
} // namespace

// An empty text has no control character in it, so it counts as writable.
bool isWritableSymbol(QStringView text)
{
    return std::none_of(text.begin(), text.end(), isControlCharacter);
}

// Worked cases: "+" (43) and "{" (123) are blue, "7" (55) and "a" (97) black. A negative code from
// signedSymbolCode and the 0 of an empty text are below 48, so they are blue too.
QRgb symbolColour(int u)
{
    // Operators, punctuation and every other symbol are blue; digits,
    // letters and the characters 91..96 black.
    const bool blue = u > 122 || u < 48 || (u > 57 && u < 65);
    return blue ? kAnswerBlue : kAnswerBlack;
}

namespace {

// Caret heights equal the normal and exponent cell heights that InitAnswerFields sets (50 and 32),
// so a stop copied from a cell can be told apart by its height in ToggleExponent and
// UpdateModeIndicators.
constexpr int kCaretNormalHeight = 50;
constexpr int kCaretExponentHeight = 32;
constexpr int kGapAfterFraction = 8;
constexpr int kWideSymbolShift = 8;
constexpr int kNormalPoints = 16;
constexpr int kWideSymbolPoints = 14;
constexpr int kExponentPoints = 10;
// Index of the last fraction row; LayoutAnswer reuses it for every fraction past it and
// currentFractionRow clamps to it.
constexpr int kLastFractionRow = kFractionCount - 1;
// In the Nolva variant InitAnswerFields empties this many fields, counted from 0, instead of
// stopping at the page's last field.
constexpr int kNolvaInitFields = 20;
// Room kept between the caret and a field's edge when the drawing scrolls,
// a little over a symbol's overhang, where the edge marks stand.
constexpr int kViewMargin = 12;

// Built once on first use; DrawFieldOn compares each cell with it and draws the sign as lines
// rather than as text.
const QString &rootSign()
{
    static const QString sign = u"√"_s;
    return sign;
}

// These two symbols are laid out in a normal cell but sized 14 points instead of 16.
bool isWideSymbol(const QString &text)
{
    return text == u"×" || text == u"÷";
}

// Where a symbol is written: codes above 122 stand 8 units left of their
// cell, except "|", which is shown as ",".
int textX(const QString &text, int cellX)
{
    // Example: "×" has code 215, so in a cell at x = 100 it is written at 92; "|" (124) stays at
    // 100. "{", "}" and "~" (123, 125, 126) are shifted as well.
    return signedSymbolCode(text) > 122 && text != u"|" ? cellX - kWideSymbolShift : cellX;
}

} // namespace

// Keeps a reference to the host, which must outlive the editor; no field state is set up until
// InitAnswerFields runs.
template <class Int>
BasicAnswerEditor<Int>::BasicAnswerEditor(EditorVariant variant, EditorHost &host)
    : variant_(variant), host_(host)
{
}

// ---------------------------------------------------------------------------
// Helpers

template <class Int>
bool BasicAnswerEditor<Int>::pageVisible() const
{
    return host_.pageVisible(CurrentPage);
}

template <class Int>
void BasicAnswerEditor<Int>::showMessage(const char16_t *text, DialogIcon icon)
{
    host_.dialogs().message(QString::fromUtf16(text), icon);
}

template <class Int>
bool BasicAnswerEditor<Int>::refusedForHole()
{
    // Shows the hole message and reports true only while a hole left by DeleteSymbol waits to be
    // filled.
    if (!HolePending)
        return false;
    showMessage(kHoleFirstText);
    return true;
}

template <class Int>
bool BasicAnswerEditor<Int>::frameRefuses()
{
    // Nothing happens on a hidden page; a pending hole allows only its
    // message until it is filled.
    if (!pageVisible())
        return true;
    // Focus goes back to the field so typing can continue after the message is dismissed.
    if (refusedForHole()) {
        focusActive();
        return true;
    }
    return false;
}

template <class Int>
void BasicAnswerEditor<Int>::focusActive()
{
    // Focusing is skipped when the host reports the field as hidden.
    if (host_.fieldVisible(CurrentPage, currentField()))
        host_.focusField(CurrentPage, currentField());
}

template <class Int>
void BasicAnswerEditor<Int>::setStop(int k, int x, int y, int height)
{
    // Each value is narrowed to Int, so with the 16-bit instantiation a coordinate must fit in 16
    // bits.
    Field &f = active();
    f.StopX[k] = static_cast<Int>(x);
    f.StopY[k] = static_cast<Int>(y);
    f.StopHeight[k] = static_cast<Int>(height);
}

template <class Int>
typename BasicAnswerEditor<Int>::Stop BasicAnswerEditor<Int>::stop(int k) const
{
    const Field &f = active();
    return {f.StopX[k], f.StopY[k], f.StopHeight[k]};
}

template <class Int>
int BasicAnswerEditor<Int>::rightEdge(int k) const
{
    // Right edge from the laid-out X and Width; only meaningful for a cell that LayoutAnswer has
    // placed.
    const Cell &cell = active().Cells[k];
    return cell.X + cell.Width;
}

template <class Int>
typename BasicAnswerEditor<Int>::Position BasicAnswerEditor<Int>::positionOf(int k) const
{
    // For a written cell the laid-out box is returned. For the slot at or past CellCount it is
    // derived: e.g. after a last cell ending at x = 62, a slot marked numerator and not exponent
    // gives (62, kNumeratorY, 50); in an empty field the x is BaseX.
    const Field &f = active();
    if (k < f.CellCount) {
        const Cell &cell = f.Cells[k];
        return {cell.X, cell.Y, cell.Height};
    }
    // The slot has no laid-out position: it stands after the last cell, in
    // the row its place names.
    const Cell &slot = f.Cells[k];
    // k > 0 guard: an empty field has no cell to stand after.
    const int x = k > 0 ? rightEdge(k - 1) : f.BaseX;
    int y = f.BaseY;
    if (slot.Place == CellPlace::Bunsi)
        y = slot.IsExponent ? kNumeratorExponentY : kNumeratorY;
    else if (slot.Place == CellPlace::Bunbo)
        y = slot.IsExponent ? kDenominatorExponentY : kDenominatorY;
    else if (slot.IsExponent)
        y = f.BaseY - kExponentRaise;
    return {x, y, slot.IsExponent ? kCaretExponentHeight : kCaretNormalHeight};
}

template <class Int>
void BasicAnswerEditor<Int>::resetStops()
{
    // Only stops 0..CellCount-1 are restored; the end slot's stop keeps whatever a caret move or
    // LayoutAnswer left there.
    Field &f = active();
    for (int k = 0; k < f.CellCount; ++k) {
        f.StopX[k] = f.Cells[k].X;
        f.StopY[k] = f.Cells[k].Y;
        f.StopHeight[k] = f.Cells[k].Height;
    }
}

template <class Int>
bool BasicAnswerEditor<Int>::placeOfRow(int y, CellPlace &place, bool &exponent) const
{
    // The six rows are recognised by exact y; any other y returns false and leaves both outputs
    // unchanged, so callers keep the cell's earlier place.
    const int baseY = active().BaseY;
    if (y == baseY) {
        place = CellPlace::Futuu;
        exponent = false;
    } else if (y == baseY - kExponentRaise) {
        place = CellPlace::Futuu;
        exponent = true;
    } else if (y == kDenominatorY) {
        place = CellPlace::Bunbo;
        exponent = false;
    } else if (y == kDenominatorExponentY) {
        place = CellPlace::Bunbo;
        exponent = true;
    } else if (y == kNumeratorY) {
        place = CellPlace::Bunsi;
        exponent = false;
    } else if (y == kNumeratorExponentY) {
        place = CellPlace::Bunsi;
        exponent = true;
    } else {
        return false;
    }
    return true;
}

// At the end of the answer a caret move can show the caret in another row
// than the slot's: a half step back into the last group, Up to the end. The
// next symbol then goes where the caret shows, as it does inside the answer.
template <class Int>
void BasicAnswerEditor<Int>::slotFollowsCaret()
{
    // The slot is the cell at index CellCount, one past the last symbol; its place is what
    // InsertSymbol writes when appending.
    Field &f = active();
    Cell &slot = f.Cells[f.CellCount];
    placeOfRow(f.StopY[f.CellCount], slot.Place, slot.IsExponent);
}

template <class Int>
bool BasicAnswerEditor<Int>::sameGroup(const Cell &a, const Cell &b)
{
    return a.Place == b.Place && a.IsExponent == b.IsExponent;
}

template <class Int>
typename BasicAnswerEditor<Int>::Fraction &BasicAnswerEditor<Int>::currentFractionRow()
{
    // The stored row index is clamped, so a value past the last row still reads a valid row.
    const int row = std::clamp<int>(CurrentFraction[currentField()], 0, kLastFractionRow);
    return active().Fractions[row];
}

template <class Int>
int BasicAnswerEditor<Int>::centredX(const Fraction &row)
{
    // Example: denominator at 40 and 52 wide, numerator not yet written (0 wide): 40 + 26 − 0 =
    // 66, the middle of the denominator. With the numerator 26 wide it gives 53.
    return roundHalfEven(row.DenominatorLeft + row.DenominatorWidth / 2.0 - row.NumeratorWidth / 2.0);
}

template <class Int>
void BasicAnswerEditor<Int>::clearCells(Field &f, int from)
{
    // Runs to the end of the cell array, slot included; only text, place, exponent flag and font
    // size are reset, positions stay until LayoutAnswer rewrites them.
    for (int k = from; k < kCellCount; ++k) {
        Cell &cell = f.Cells[k];
        cell.Text.clear();
        cell.Place = CellPlace::Futuu;
        cell.IsExponent = false;
        cell.FontSize = kNormalPoints;
    }
}

template <class Int>
void BasicAnswerEditor<Int>::eraseCaretOn(AnswerCanvas *canvas)
{
    // Erases where the caret was last drawn (DrawnCaret*), not where the stop now points, so a
    // caret moved since its last blink is still removed.
    if (canvas)
        canvas->drawLine(DrawnCaretX, DrawnCaretY, DrawnCaretX, DrawnCaretY + DrawnCaretHeight, kAnswerWhite);
}

template <class Int>
void BasicAnswerEditor<Int>::followCaret(int caretX)
{
    // The view must keep the caret at least kViewMargin units from either edge. Example: field
    // width 320, scroll 0, caret at 330 with no cell past it: 330 > 308, so scroll becomes 22;
    // then min(22, 330 + 12 − 320) keeps 22 and the caret shows at 308.
    Field &f = active();
    const int width = f.Scale.ScaleWidth;
    int left = caretX;
    int right = caretX;
    // left starts at the caret and takes each symbol's drawn x, so a wide symbol's left shift
    // counts as shown content.
    for (int k = 0; k < f.CellCount; ++k) {
        const Cell &cell = f.Cells[k];
        left = std::min(left, textX(cell.Text, cell.X));
        right = std::max(right, cell.X + cell.Width);
    }
    int scroll = f.ScrollX;
    if (caretX - scroll > width - kViewMargin)
        scroll = caretX - (width - kViewMargin);
    if (caretX - scroll < kViewMargin)
        scroll = caretX - kViewMargin;
    // No blank field end while symbols are hidden on the left.
    scroll = std::max(0, std::min(scroll, right + kViewMargin - width));
    f.ScrollX = scroll;
    // The view carries the scroll, whether content lies hidden to the left and to the right, and
    // the rightmost edge.
    const CanvasView view{scroll, left < scroll, right > scroll + width, right};
    if (AnswerCanvas *canvas = host_.canvas(CurrentPage, currentField()))
        canvas->setView(view);
}

template <class Int>
void BasicAnswerEditor<Int>::EraseCaret(int field)
{
    // Marks the caret as erased so the next blink draws it rather than erasing again.
    eraseCaretOn(host_.canvas(CurrentPage, field));
    CaretErased = true;
}

// ---------------------------------------------------------------------------
// Fields

template <class Int>
void BasicAnswerEditor<Int>::InitAnswerFields()
{
    // Sets each field's scale and base point from its canvas size in twips, then empties cells,
    // stops and fraction rows; the current field's cursor ends at 0.
    Page &pg = page();
    const int last = pg.LastField;
    const int emptied = variant_ == EditorVariant::Nolva ? kNolvaInitFields - 1 : last;

    for (int i = 0; i <= last; ++i) {
        Field &f = field(i);
        Cursor[i] = 0;
        const QSize twips = host_.canvasSizeTwips(CurrentPage, i);
        // 3012 × 855 twips is the reference size: such a field gets ratio 1, ScaleWidth 320,
        // ScaleHeight 140, ScaleTop −70, BaseX 20 and, since 1 > 0.9, BaseY −30 + 6 = −24.
        f.WidthRatio = static_cast<float>(twips.width()) / 3012.0f;
        f.HeightRatio = static_cast<float>(twips.height()) / 855.0f;
        // Compared as the stored 32-bit value: a ratio of exactly 0.9 is out.
        f.AllowsFractions = static_cast<double>(f.HeightRatio) > 0.9;
        f.Scale.ScaleWidth = roundHalfEven(320.0f * f.WidthRatio);
        f.Scale.ScaleHeight = roundHalfEven(140.0f * f.HeightRatio);
        f.Scale.ScaleTop = -70.0f * f.HeightRatio;
        host_.setCanvasScale(CurrentPage, i, f.Scale);
        f.BaseX = static_cast<Int>(roundHalfEven(10.0f * f.WidthRatio) + 10);
        f.BaseY = static_cast<Int>(roundHalfEven(-30.0f * f.HeightRatio) + (f.AllowsFractions ? 6 : 0));
        f.ScrollX = 0;
        if (AnswerCanvas *canvas = host_.canvas(CurrentPage, i))
            canvas->setView({});
    }
    // CellCount is taken from Cursor, which the first loop set to 0 for fields up to LastField.
    for (int i = 0; i <= emptied; ++i) {
        Field &f = field(i);
        f.CellCount = Cursor[i];
        for (Cell &cell : f.Cells)
            cell.FontSize = kNormalPoints;
    }
    // Normal cells are 26 × 50 units and exponent cells 16 × 32; LayoutAnswer sizes every cell
    // from these values.
    NormalCellWidth = 26;
    NormalCellHeight = 50;
    ExponentCellWidth = 16;
    ExponentCellHeight = 32;
    CaretX = field(0).BaseX;
    CaretY = field(0).BaseY;
    CaretErased = true;
    for (int i = 0; i <= 20 && i < kFieldCount; ++i) {
        for (int r = 0; r <= 5; ++r) {
            field(i).Fractions[r].NumeratorWidth = 0;
            field(i).Fractions[r].DenominatorWidth = 0;
        }
    }
    // Only the current field's fraction index is reset here.
    CurrentFraction[pg.CurrentField] = 0;
    // Every field starts empty, so no hole can be waiting in one.
    HoleInField = {};
    for (int i = 0; i <= emptied; ++i) {
        Field &f = field(i);
        f.Cells[0].Place = CellPlace::Futuu;
        f.Cells[0].IsExponent = false;
        f.StopX[0] = f.BaseX;
        f.StopY[0] = f.BaseY;
        f.StopHeight[0] = kCaretNormalHeight;
    }
    Cursor[pg.CurrentField] = 0;
}

// Fills the current field from stored cells, keeping at most kMaxSymbols and putting the cursor
// after the last one. Blinking is off meanwhile, so the RefreshCaret inside DrawAnswer draws no
// caret; the caret appears on the next blink after BlinkEnabled is set again.
template <class Int>
void BasicAnswerEditor<Int>::LoadStoredAnswer(std::span<const StoredCell> cells)
{
    BlinkEnabled = false;
    Field &f = active();
    int n = 0;
    for (const StoredCell &stored : cells) {
        if (n == kMaxSymbols)
            break;
        // A control character in a file is no symbol: it is left out, and a
        // cell that held nothing else is not restored at all.
        QString text = stored.Text;
        // Example: stored "a\n" becomes "a"; stored "\t" becomes empty and the cell is skipped, so
        // later cells move down one index.
        if (!isWritableSymbol(text)) {
            text.removeIf(isControlCharacter);
            if (text.isEmpty())
                continue;
        }
        f.Cells[n].Text = text;
        f.Cells[n].Place = stored.Place;
        f.Cells[n].IsExponent = stored.IsExponent;
        ++n;
    }
    // The loaded answer replaces every cell, a hole among them.
    HolePending = false;
    f.CellCount = static_cast<Int>(n);
    Cursor[currentField()] = static_cast<Int>(n);
    // Cells past the loaded ones, the slot among them, are reset so no earlier answer's text
    // remains there.
    clearCells(f, n);
    LayoutAnswer();
    DrawAnswer();
    BlinkEnabled = true;
}

template <class Int>
std::span<const typename BasicAnswerEditor<Int>::Cell> BasicAnswerEditor<Int>::writtenCells(int index) const
{
    // A view over the field's written cells only; it is valid until the field's cells are next
    // changed.
    const Field &f = field(index);
    return std::span<const Cell>(f.Cells.data(), static_cast<std::size_t>(f.CellCount));
}

// ---------------------------------------------------------------------------
// Editing

template <class Int>
void BasicAnswerEditor<Int>::SelectAnswerField(int index)
{
    // Out-of-range indexes are ignored. The old field's caret is erased before the current index
    // changes, because erasing draws on the current field's canvas.
    if (index < 0 || index >= kFieldCount)
        return;
    BlinkEnabled = true;
    host_.panel().setFractionButtonsVisible(field(index).AllowsFractions);
    if (index != currentField()) {
        eraseCaretOn(host_.canvas(CurrentPage, currentField()));
        CaretErased = true;
        page().CurrentField = static_cast<Int>(index);
    }
    // Layout runs before the hole stop is set, since LayoutAnswer resets every written cell's
    // stop.
    LayoutAnswer();
    const int c = Cursor[index];
    if (c > 0 && HolePending)
        setStop(c, positionOf(c - 1)); // back on the hole that waits here
    DrawAnswer();
    // Set after DrawAnswer, this stop is read by the next blink.
    if (c == 0)
        setStop(0, active().BaseX, active().BaseY, kCaretNormalHeight);
    host_.focusField(CurrentPage, index);
}

template <class Int>
void BasicAnswerEditor<Int>::InsertSymbol()
{
    // Writes PendingSymbol at the cursor. A pending hole is filled instead of inserting; at the
    // end the symbol takes the slot's row; inside the answer later cells move up one.
    Field &f = active();
    const int c = Cursor[currentField()];

    if (!isWritableSymbol(PendingSymbol)) {
        focusActive();
        return;
    }
    if (HolePending) {
        if (c > 0) {
            HolePending = false;
            f.Cells[c - 1].Text = PendingSymbol;
            LayoutAnswer();
            DrawAnswer();
            // After filling the hole the caret stands right after it, in that cell's row.
            f.StopX[c] = static_cast<Int>(rightEdge(c - 1));
            f.StopY[c] = f.Cells[c - 1].Y;
        }
        // With the caret at the start there is nothing before it to refill;
        // the hole stays pending in the field that holds it.
        focusActive();
        return;
    }
    // The symbol limit is checked only after the hole case, so a full answer can still have its
    // hole filled.
    if (f.CellCount >= kMaxSymbols) {
        showMessage(kAnswerFullText, DialogIcon::Exclamation);
        focusActive();
        return;
    }
    if (c == f.CellCount) {
        // The slot takes the row the caret shows before it receives the text, so an appended
        // symbol lands where the caret is.
        slotFollowsCaret();
        f.Cells[c].Text = PendingSymbol;
        Cursor[currentField()] = static_cast<Int>(c + 1);
        f.CellCount = static_cast<Int>(f.CellCount + 1);
        LayoutAnswer();
        DrawAnswer();
    } else {
        // Copies from the top down, slot included, so no cell is overwritten before it is moved;
        // only text, place and exponent move, positions come from LayoutAnswer. Cells[c] still
        // holds its old place until placeOfRow overrides it.
        for (int k = f.CellCount; k >= c; --k) {
            f.Cells[k + 1].Text = f.Cells[k].Text;
            f.Cells[k + 1].Place = f.Cells[k].Place;
            f.Cells[k + 1].IsExponent = f.Cells[k].IsExponent;
        }
        Cell &cell = f.Cells[c];
        cell.Text = PendingSymbol;
        // Another row keeps the place of the symbol that now follows.
        placeOfRow(f.StopY[c], cell.Place, cell.IsExponent);
        f.CellCount = static_cast<Int>(f.CellCount + 1);
        const int cursor = c + 1;
        Cursor[currentField()] = static_cast<Int>(cursor);
        LayoutAnswer();
        DrawAnswer();
        // Overrides the laid-out stop, which would be the left of the following symbol: the caret
        // stays just after the new one, in its row.
        setStop(cursor, rightEdge(cursor - 1), f.StopY[cursor - 1], f.StopHeight[cursor - 1]);
    }
    focusActive();
}

template <class Int>
void BasicAnswerEditor<Int>::DeleteSymbol()
{
    // Deletes the symbol before the cursor, or blanks it into a hole when removing it would leave
    // an exponent or numerator with nothing to stand on.
    if (!pageVisible())
        return;
    Field &f = active();
    const int c = Cursor[currentField()];
    const int n = f.CellCount;

    // A one-symbol answer goes through ClearAnswer wherever the cursor is, and before the hole
    // check.
    if (n == 1) {
        ClearAnswer();
        return;
    }
    if (HolePending) {
        host_.dialogs().message(QString::fromUtf16(kHoleFillFirstText) + u"\r\n\r\n"_s
                                + QString::fromUtf16(kOrClearAllText));
        focusActive();
        return;
    }
    if (n == 0 || c == 0) {
        focusActive();
        return;
    }
    const Cell *cells = f.Cells.data();
    // Example: "2" then exponent "3", cursor 1: c == 1 and cells[1] is an exponent, so "2" becomes
    // a hole rather than letting "3" start the answer. Inside the answer the same applies when the
    // deleted symbol begins a new place and the next symbol is an exponent or a numerator after no
    // numerator.
    const bool leavesHole =
        (c == 1 && cells[1].IsExponent)
        || (c == 1 && cells[1].Place == CellPlace::Bunsi && cells[0].Place != CellPlace::Bunsi)
        || (c > 1 && c < n && cells[c - 1].Place != cells[c - 2].Place
            && (cells[c].IsExponent
                || (cells[c].Place == CellPlace::Bunsi && cells[c - 1].Place != CellPlace::Bunsi)));
    if (leavesHole) {
        // The hole is a single space; DrawFieldOn writes it as text, so nothing visible appears
        // but the cell keeps its width.
        f.Cells[c - 1].Text = u" "_s;
        LayoutAnswer();
        DrawAnswer();
        setStop(c, positionOf(c - 1));
        HolePending = true;
    } else {
        // The loop runs through k = n, so the slot's place and exponent flag move down to the new
        // end as well.
        for (int k = c; k <= n; ++k) {
            f.Cells[k - 1].Text = f.Cells[k].Text;
            f.Cells[k - 1].Place = f.Cells[k].Place;
            f.Cells[k - 1].IsExponent = f.Cells[k].IsExponent;
        }
        f.CellCount = static_cast<Int>(n - 1);
        const int cursor = c - 1;
        Cursor[currentField()] = static_cast<Int>(cursor);
        LayoutAnswer();
        DrawAnswer();
        // At the start the caret goes to the base point; otherwise just after the symbol now
        // before it.
        if (cursor == 0)
            setStop(0, f.BaseX, f.BaseY, kCaretNormalHeight);
        else
            setStop(cursor, rightEdge(cursor - 1), f.Cells[cursor - 1].Y, f.Cells[cursor - 1].Height);
    }
    focusActive();
}

template <class Int>
void BasicAnswerEditor<Int>::ClearAnswer()
{
    // Does nothing on a hidden page. Peskar asks for confirmation only when more than one symbol
    // is written, and resets its clear button whether or not the answer is cleared.
    if (!pageVisible())
        return;
    Field &f = active();
    bool clear = f.CellCount > 0;
    if (clear && f.CellCount > 1 && variant_ == EditorVariant::Peskar)
        clear = host_.dialogs().askYesNo(QString::fromUtf16(kClearQuestionText), DialogIcon::Warning);
    if (variant_ == EditorVariant::Peskar)
        host_.panel().resetClearButtonColour();
    if (clear) {
        HolePending = false;
        clearCells(f, 0);
        Cursor[currentField()] = 0;
        f.CellCount = 0;
        // The fraction rows of this field and the fraction index of every field are reset;
        // LayoutAnswer rebuilds them.
        f.Fractions = {};
        CurrentFraction = {};
        // The canvas is wiped before the redraw so no trace of the old answer is left.
        if (AnswerCanvas *canvas = host_.canvas(CurrentPage, currentField()))
            canvas->clear();
        CaretX = f.BaseX;
        CaretY = f.BaseY;
        LayoutAnswer();
        DrawAnswer();
        if (variant_ == EditorVariant::Peskar)
            host_.hideGradingMark(currentField());
    }
    focusActive();
}

// At the end of the answer this moves the slot back to the base row; inside the answer it moves
// only the caret's row, which InsertSymbol then reads.
template <class Int>
void BasicAnswerEditor<Int>::SetNormalPlace()
{
    if (frameRefuses())
        return;
    Field &f = active();
    const int c = Cursor[currentField()];
    if (c == f.CellCount) {
        const Fraction &row = currentFractionRow();
        // A denominator with no numerator yet is an unfinished fraction, so the base row is
        // refused.
        if (row.DenominatorWidth >= 1 && row.NumeratorWidth == 0) {
            showMessage(kFinishFractionText);
        } else if (c > 0) {
            int x = rightEdge(c - 1);
            // After a fraction the caret goes past the right edge of every earlier cell, clear of
            // both fraction rows.
            if (f.Cells[c - 1].Place != CellPlace::Futuu) {
                for (int k = 0; k < c; ++k)
                    x = std::max(x, rightEdge(k));
            }
            f.Cells[c].Place = CellPlace::Futuu;
            f.Cells[c].IsExponent = false;
            setStop(c, x, f.BaseY, kCaretNormalHeight);
            MidExponentOn = false;
        } else {
            f.Cells[0].Place = CellPlace::Futuu;
            f.Cells[0].IsExponent = false;
            f.StopY[0] = f.BaseY;
            f.StopHeight[0] = kCaretNormalHeight;
        }
    } else {
        // Leaving an exponent typed mid-answer ends that mode only when the cell at the cursor is
        // normal.
        if (MidExponentOn && f.Cells[c].Place == CellPlace::Futuu)
            MidExponentOn = false;
        f.StopY[c] = f.BaseY;
        f.StopHeight[c] = kCaretNormalHeight;
    }
    focusActive();
}

// Empty answer: the first cell becomes a denominator at the base x. At the end: after a normal
// cell or an exponent a denominator starts; after a numerator it is refused; after a plain
// denominator nothing changes. Inside the answer only the caret's row moves.
template <class Int>
void BasicAnswerEditor<Int>::SetDenominatorPlace()
{
    if (frameRefuses())
        return;
    Field &f = active();
    const int c = Cursor[currentField()];
    if (c < f.CellCount) {
        f.StopY[c] = kDenominatorY;
        f.StopHeight[c] = kCaretNormalHeight;
        if (f.Cells[c].Place != CellPlace::Futuu)
            MidExponentOn = false;
    } else if (c == 0) {
        f.Cells[0].Place = CellPlace::Bunbo;
        f.Cells[0].IsExponent = false;
        setStop(0, f.BaseX, kDenominatorY, kCaretNormalHeight);
    } else {
        const Cell &before = f.Cells[c - 1];
        if (before.Place == CellPlace::Bunbo && !before.IsExponent) {
            // Already writing a denominator.
        } else if (before.Place == CellPlace::Bunsi) {
            showMessage(kNumeratorToDenominatorText);
        } else {
            f.Cells[c].Place = CellPlace::Bunbo;
            f.Cells[c].IsExponent = false;
            setStop(c, rightEdge(c - 1), kDenominatorY, kCaretNormalHeight);
        }
    }
    focusActive();
}

template <class Int>
void BasicAnswerEditor<Int>::SetNumeratorPlace()
{
    if (frameRefuses())
        return;
    Field &f = active();
    const int c = Cursor[currentField()];
    // The slot first takes the caret's row, so a caret already shown on the numerator row counts
    // as writing a numerator.
    if (c == f.CellCount) {
        slotFollowsCaret();
        const Cell &slot = f.Cells[c];
        if (slot.Place == CellPlace::Bunsi && !slot.IsExponent) {
            // Already writing a numerator.
        } else if (c == 0 || f.Cells[c - 1].Place == CellPlace::Futuu) {
            showMessage(kDenominatorFirstWarningText, DialogIcon::Warning);
        } else if (f.Cells[c - 1].Place == CellPlace::Bunbo && currentFractionRow().DenominatorWidth >= 1) {
            const int x = centredX(currentFractionRow());
            f.Cells[c].Place = CellPlace::Bunsi;
            f.Cells[c].IsExponent = false;
            setStop(c, x, kNumeratorY, kCaretNormalHeight);
        } else if (f.Cells[c - 1].Place == CellPlace::Bunsi) {
            f.Cells[c].Place = CellPlace::Bunsi;
            f.Cells[c].IsExponent = false;
            setStop(c, rightEdge(c - 1), kNumeratorY, kCaretNormalHeight);
        } else {
            // Reached after a denominator with no width or after an exponent in a denominator, so
            // the user is sent to write the denominator first.
            showMessage(kDenominatorFirstText);
        }
    } else if (c > 0) {
        // At index 0 there is no cell before the caret to decide by.
        const CellPlace here = f.Cells[c].Place;
        const CellPlace before = f.Cells[c - 1].Place;
        // Caret right after a denominator and before a normal symbol: it goes to the centred
        // numerator position of the current fraction.
        if (before == CellPlace::Bunbo && here == CellPlace::Futuu
            && currentFractionRow().DenominatorWidth >= 1) {
            setStop(c, centredX(currentFractionRow()), kNumeratorY, kCaretNormalHeight);
            MidExponentOn = false;
        } else if (here != CellPlace::Bunbo && before != CellPlace::Futuu
                   && !(here == CellPlace::Bunsi && before == CellPlace::Bunbo)) {
            f.StopY[c] = kNumeratorY;
            f.StopHeight[c] = kCaretNormalHeight;
            MidExponentOn = false;
        }
    }
    focusActive();
}

template <class Int>
void BasicAnswerEditor<Int>::ToggleExponent()
{
    if (frameRefuses())
        return;
    Field &f = active();
    const int c = Cursor[currentField()];
    // At index 0 there is no base symbol for an exponent.
    if (c == 0) {
        showMessage(kExponentFirstText, DialogIcon::Warning);
    } else if (c < f.CellCount) {
        // Inside the answer the caret's stop height says which mode it shows: 50 is raised by
        // kExponentRaise and shrunk to 32, 32 is lowered back; any other height is left alone.
        if (f.StopHeight[c] == kCaretNormalHeight) {
            MidExponentOn = true;
            f.StopY[c] = static_cast<Int>(f.StopY[c] - kExponentRaise);
            f.StopHeight[c] = kCaretExponentHeight;
        } else if (f.StopHeight[c] == kCaretExponentHeight) {
            MidExponentOn = false;
            f.StopY[c] = static_cast<Int>(f.StopY[c] + kExponentRaise);
            f.StopHeight[c] = kCaretNormalHeight;
        }
    } else {
        // At the end the slot's flag is flipped and the stop moved by kExponentRaise to match,
        // after the slot has taken the caret's row.
        slotFollowsCaret();
        Cell &slot = f.Cells[c];
        slot.IsExponent = !slot.IsExponent;
        f.StopY[c] = static_cast<Int>(f.StopY[c] + (slot.IsExponent ? -kExponentRaise : kExponentRaise));
        f.StopHeight[c] = slot.IsExponent ? kCaretExponentHeight : kCaretNormalHeight;
    }
    focusActive();
}

// ---------------------------------------------------------------------------
// Layout and drawing

template <class Int>
void BasicAnswerEditor<Int>::LayoutAnswer()
{
    // Places every cell from left to right: each starts at the previous right edge, in its place's
    // row, then fraction parts are centred on each other. Fraction rows are rebuilt for this field
    // and the fraction index of every field is cleared.
    Field &f = active();
    f.Fractions = {};
    CurrentFraction = {};
    Int &fraction = CurrentFraction[currentField()];

    auto sizeNormal = [&](Cell &cell) {
        cell.Width = NormalCellWidth;
        cell.Height = NormalCellHeight;
        cell.FontSize = static_cast<Int>(isWideSymbol(cell.Text) ? kWideSymbolPoints : kNormalPoints);
    };
    auto sizeExponent = [&](Cell &cell) {
        cell.Width = ExponentCellWidth;
        cell.Height = ExponentCellHeight;
        cell.FontSize = kExponentPoints;
    };
    auto right = [&](int k) { return f.Cells[k].X + f.Cells[k].Width; };
    auto runStart = [&](int k, CellPlace place) {
        int s = k;
        while (s > 0 && f.Cells[s - 1].Place == place)
            --s;
        return s;
    };
    auto runWidth = [&](int from, int to) {
        int width = 0;
        for (int d = from; d <= to; ++d)
            width += f.Cells[d].Width;
        return width;
    };

    // Example: denominator "12" at x = 20 (52 wide), then numerator "3" (26 wide): 26 < 52, so "3"
    // goes to 20 + 26 − 13 = 33. A numerator "345" (78 wide) starts at 20 instead and the
    // denominator moves to 20 + 39 − 26 = 33.
    for (int k = 0; k < f.CellCount; ++k) {
        Cell &cell = f.Cells[k];
        Fraction &row = f.Fractions[fraction];
        if (k == 0) {
            if (cell.Place == CellPlace::Futuu) {
                cell.X = f.BaseX;
                cell.Y = f.BaseY;
                sizeNormal(cell);
            } else if (cell.Place == CellPlace::Bunbo) {
                cell.X = f.BaseX;
                cell.Y = kDenominatorY;
                sizeNormal(cell);
                row.DenominatorWidth = cell.Width;
                row.DenominatorLeft = cell.X;
            }
            // A numerator cannot begin an answer: nothing to place.
            continue;
        }
        const Cell &prev = f.Cells[k - 1];
        // A normal cell right after a numerator ends the fraction and moves to the next row.
        if (cell.Place == CellPlace::Futuu) {
            if (prev.Place == CellPlace::Bunsi) {
                // The last row serves every further fraction, begun afresh
                // like the first, so a missing numerator is still refused.
                if (fraction < kLastFractionRow)
                    ++fraction;
                else
                    f.Fractions[fraction] = {};
            }
            if (cell.IsExponent) {
                cell.X = static_cast<Int>(right(k - 1));
                cell.Y = static_cast<Int>(f.BaseY - kExponentRaise);
                sizeExponent(cell);
            } else if (prev.Place != CellPlace::Bunsi) {
                cell.X = static_cast<Int>(right(k - 1));
                cell.Y = f.BaseY;
                sizeNormal(cell);
            } else {
                // First normal symbol after a fraction: clear of both its rows.
                int a = right(k - 1) + kGapAfterFraction;
                for (int d = k - 1; d >= 0; --d) {
                    if (a < right(d))
                        a = right(d) + kGapAfterFraction;
                }
                cell.X = static_cast<Int>(a);
                cell.Y = f.BaseY;
                sizeNormal(cell);
            }
        } else if (cell.Place == CellPlace::Bunbo) {
            cell.X = static_cast<Int>(right(k - 1));
            if (cell.IsExponent) {
                cell.Y = kDenominatorExponentY;
                sizeExponent(cell);
            } else {
                cell.Y = kDenominatorY;
                sizeNormal(cell);
            }
            // The denominator row records where its run of denominator cells starts and how wide
            // the run is so far; the numerator reads these for centring.
            const int s = runStart(k, CellPlace::Bunbo);
            Fraction &current = f.Fractions[fraction];
            current.DenominatorStart = static_cast<Int>(s);
            current.DenominatorLeft = f.Cells[s].X;
            current.DenominatorWidth = static_cast<Int>(runWidth(s, k));
        } else {
            cell.X = static_cast<Int>(right(k - 1));
            if (cell.IsExponent) {
                cell.Y = kNumeratorExponentY;
                sizeExponent(cell);
            } else {
                cell.Y = kNumeratorY;
                sizeNormal(cell);
            }
            const int s = runStart(k, CellPlace::Bunsi);
            Fraction &current = f.Fractions[fraction];
            current.NumeratorStart = static_cast<Int>(s);
            current.NumeratorWidth = static_cast<Int>(runWidth(s, k));
            // A normal symbol written between a denominator and its numerator
            // closes that fraction: the numerator cells after it have no
            // denominator of their own to centre on and simply follow on, or
            // they would be drawn back over the start of the answer.
            if (s == 0 || f.Cells[s - 1].Place != CellPlace::Bunbo)
                continue;
            // Centre the shorter part over or under the longer one.
            const int left = current.DenominatorLeft;
            const int numeratorWidth = current.NumeratorWidth;
            const int denominatorWidth = current.DenominatorWidth;
            if (numeratorWidth < denominatorWidth) {
                f.Cells[s].X = static_cast<Int>(left + denominatorWidth / 2 - numeratorWidth / 2);
            } else {
                f.Cells[s].X = static_cast<Int>(left);
                const int d0 = current.DenominatorStart;
                // The denominator run is moved to sit under the numerator, each cell after its
                // first chained to the previous one's right edge.
                f.Cells[d0].X = static_cast<Int>(left + numeratorWidth / 2 - denominatorWidth / 2);
                for (int d = d0 + 1; d <= s - 1; ++d)
                    f.Cells[d].X = static_cast<Int>(right(d - 1));
            }
            // Later numerator cells follow the first one, which may just have moved.
            for (int m = s + 1; m <= k; ++m)
                f.Cells[m].X = static_cast<Int>(right(m - 1));
        }
    }

    // Every written stop is reset to its cell, so caret overrides made before this call are lost.
    for (int k = 0; k < f.CellCount; ++k) {
        f.StopX[k] = f.Cells[k].X;
        f.StopY[k] = f.Cells[k].Y;
        f.StopHeight[k] = f.Cells[k].Height;
    }
    const int n = f.CellCount;
    if (n == 0) {
        f.Cells[0].Place = CellPlace::Futuu;
        f.Cells[0].IsExponent = false;
        f.StopX[0] = f.BaseX;
        f.StopY[0] = f.BaseY;
        f.StopHeight[0] = kCaretNormalHeight;
    } else {
        // The slot takes the last cell's place and row and stands at its right edge, so appending
        // continues the last group.
        const Cell &last = f.Cells[n - 1];
        f.Cells[n].Place = last.Place;
        f.Cells[n].IsExponent = last.IsExponent;
        f.StopX[n] = static_cast<Int>(right(n - 1));
        f.StopY[n] = last.Y;
        f.StopHeight[n] = last.Height;
    }
    focusActive();
}

// Draws the sign as four lines in the cell's box: a short rise, a drop, a long stroke up and a bar
// to the cell's right edge. Example for a 26 × 50 cell at (20, −24): the first line runs from
// about (24.3, 1) to (28.7, −4). An exponent's stroke rises 1.1 cell heights instead of 1.2.
template <class Int>
void BasicAnswerEditor<Int>::drawRootSign(AnswerCanvas &canvas, const Cell &cell, QRgb colour) const
{
    const float x = cell.X;
    const float y = cell.Y;
    const float w = cell.Width;
    const float h = cell.Height;
    const float p1x = x + w / 6, p1y = y + h / 2;
    const float p2x = p1x + w / 6, p2y = p1y - 0.1f * h;
    const float p3x = p2x + w / 10, p3y = p2y + 0.7f * h;
    const float p4x = p3x + w / 6, p4y = p3y - (cell.IsExponent ? 1.1f : 1.2f) * h;
    const float p5x = x + w, p5y = p4y;
    canvas.drawLine(p1x, p1y, p2x, p2y, colour);
    canvas.drawLine(p2x, p2y, p3x, p3y, colour);
    canvas.drawLine(p3x + 1, p3y, p4x, p4y, colour);
    canvas.drawLine(p4x, p4y, p5x, p5y, colour);
}

template <class Int>
void BasicAnswerEditor<Int>::DrawFieldOn(AnswerCanvas &canvas) const
{
    // Paints the whole answer from scratch: the canvas is wiped and every written cell drawn
    // again.
    const Field &f = active();
    canvas.clear();
    for (int i = 0; i < f.CellCount; ++i) {
        const Cell &cell = f.Cells[i];
        const int u = signedSymbolCode(cell.Text);
        const QRgb colour = symbolColour(u);
        // "|" is stored as itself but written as ",".
        const bool comma = cell.Text == u"|";
        const int x = textX(cell.Text, cell.X);
        if (cell.Text == rootSign())
            drawRootSign(canvas, cell, colour);
        else if (!cell.Text.isEmpty())
            canvas.drawText(x, cell.Y, comma ? u","_s : cell.Text, cell.FontSize, colour);
        // Cells of both numerator and denominator draw the bar at y = 0 and 1, so it spans
        // whichever part is wider.
        if (cell.Place != CellPlace::Futuu) {
            // Each cell of a fraction draws its piece of the two-unit bar.
            canvas.drawLine(cell.X, 0, cell.X + cell.Width, 0, kAnswerBlack);
            canvas.drawLine(cell.X, 1, cell.X + cell.Width, 1, kAnswerBlack);
        }
    }
}

template <class Int>
void BasicAnswerEditor<Int>::DrawAnswer()
{
    // On a hidden page nothing is drawn or scrolled.
    if (!pageVisible())
        return;
    if (AnswerCanvas *canvas = host_.canvas(CurrentPage, currentField()))
        DrawFieldOn(*canvas);
    // Also while stored answers load and the caret does not blink.
    followCaret(active().StopX[Cursor[currentField()]]);
    RefreshCaret();
    // Assistive technology is told after layout and caret, so it reads the new answer and the
    // caret's stop.
    if (AnswerCanvas *canvas = host_.canvas(CurrentPage, currentField()))
        canvas->answerChanged();
    focusActive();
}

template <class Int>
void BasicAnswerEditor<Int>::RefreshCaret()
{
    // With the timer off the first blink erases the old caret and marks it erased; with it on
    // again the second draws the caret at the current stop, so a moved caret shows at once.
    host_.panel().setCaretTimerEnabled(false);
    BlinkCaret();
    host_.panel().setCaretTimerEnabled(true);
    BlinkCaret();
}

template <class Int>
void BasicAnswerEditor<Int>::BlinkCaret()
{
    // Reads the cursor's stop, scrolls to it, updates the panel, then toggles the caret on the
    // blink page's current field: drawn when it was erased, erased when it was drawn.
    if (!BlinkEnabled)
        return;
    const Field &f = active();
    const int c = Cursor[currentField()];
    CaretX = f.StopX[c];
    CaretY = f.StopY[c];
    CaretHeight = f.StopHeight[c];
    followCaret(CaretX);
    UpdateModeIndicators();
    const int blinkPage = host_.blinkPage(CurrentPage);
    // A blink page out of range or hidden stops here, after the panel update but before any
    // drawing.
    if (blinkPage < 0 || blinkPage >= kPageCount || !host_.pageVisible(blinkPage))
        return;
    AnswerCanvas *canvas = host_.canvas(blinkPage, Pages[blinkPage].CurrentField);
    if (host_.panel().caretTimerEnabled() && CaretErased) {
        if (canvas)
            canvas->drawLine(CaretX, CaretY, CaretX, CaretY + CaretHeight, kAnswerBlue);
        DrawnCaretX = CaretX;
        DrawnCaretY = CaretY;
        DrawnCaretHeight = CaretHeight;
        CaretErased = false;
    } else {
        // Erasing paints white over whatever lies under the caret's column.
        eraseCaretOn(canvas);
        CaretErased = true;
    }
}

template <class Int>
void BasicAnswerEditor<Int>::UpdateModeIndicators()
{
    // Each indicator is changed only when its value differs from what was shown last, so repeated
    // blinks cost no panel calls.
    if (CaretHeight != ShownPictureHeight) {
        host_.panel().showExponentPicture(CaretHeight == kCaretExponentHeight);
        ShownPictureHeight = CaretHeight;
    }
    if (CaretY == ShownModeY)
        return;
    const int baseY = active().BaseY;
    // A y in none of the six rows leaves the highlight unchanged but is still remembered.
    if (CaretY == baseY || CaretY == baseY - kExponentRaise)
        host_.panel().highlightPlaceButton(PlaceButton::Normal);
    else if (CaretY == kDenominatorY || CaretY == kDenominatorExponentY)
        host_.panel().highlightPlaceButton(PlaceButton::Denominator);
    else if (CaretY == kNumeratorY || CaretY == kNumeratorExponentY)
        host_.panel().highlightPlaceButton(PlaceButton::Numerator);
    ShownModeY = CaretY;
}

// ---------------------------------------------------------------------------
// Caret moves

template <class Int>
void BasicAnswerEditor<Int>::CaretLeft()
{
    // Moves the caret one stop left. At a border between groups two presses are needed: the first
    // shows the caret at the end of the left group, the second moves the cursor.
    if (frameRefuses())
        return;
    const Field &f = active();
    const int c = Cursor[currentField()];
    // In an empty field Left goes to the previous field instead.
    if (f.CellCount == 0 && currentField() > 0) {
        host_.clickField(currentField() - 1);
        return;
    }
    // Undoing a right half step: the cursor goes back to the cell it crossed and the caret onto
    // that cell.
    if (RightHalfStep && c > 0) {
        const int cursor = c - 1;
        Cursor[currentField()] = static_cast<Int>(cursor);
        setStop(cursor, positionOf(cursor));
        RightHalfStep = false;
        LeftHalfStep = false;
    } else if (c > 0) {
        // Example: "2" then exponent "3", cursor at the end: slot and "3" are both exponent, so
        // the cursor goes to 1. Next Left: "3" and "2" differ, so the caret shows after "2" in the
        // base row. A third Left reaches 0.
        if (sameGroup(f.Cells[c], f.Cells[c - 1]) || LeftHalfStep) {
            Cursor[currentField()] = static_cast<Int>(c - 1);
            resetStops();
            LeftHalfStep = false;
        } else {
            // First press at a group border: show the caret at the end of
            // the group on the left, so a symbol written now joins it.
            setStop(c, rightEdge(c - 1), f.Cells[c - 1].Y, f.Cells[c - 1].Height);
            LeftHalfStep = true;
        }
    } else {
        // At the start a right half step has no cell to go back over; it
        // ends here, or the next Right would be spent on it.
        resetStops();
        setStop(0, f.BaseX, f.BaseY, kCaretNormalHeight);
        LeftHalfStep = false;
        RightHalfStep = false;
    }
    RefreshCaret();
    focusActive();
}

// Moves the caret one stop right, mirroring CaretLeft: crossing into another group first shows the
// caret at the end of the cell just passed, and an empty field passes Right to the next field.
template <class Int>
void BasicAnswerEditor<Int>::CaretRight()
{
    if (frameRefuses())
        return;
    Field &f = active();
    const int c = Cursor[currentField()];
    if (f.CellCount == 0 && currentField() < page().LastField) {
        host_.clickField(currentField() + 1);
        return;
    }
    if (LeftHalfStep) {
        setStop(c, positionOf(c));
        LeftHalfStep = false;
    } else if (c < f.CellCount) {
        if (sameGroup(f.Cells[c + 1], f.Cells[c]) || RightHalfStep) {
            // showsCell: the caret stands on the cell's own laid-out position rather than a
            // half-step position.
            const bool showsCell = f.StopX[c] == f.Cells[c].X && f.StopY[c] == f.Cells[c].Y;
            // The cursor advances when the caret shows the cell, or when no right half step is
            // pending and the cursor is past 0; otherwise the caret is just put back onto cell c.
            if ((showsCell || !RightHalfStep) && (showsCell || c > 0)) {
                Cursor[currentField()] = static_cast<Int>(c + 1);
                resetStops();
            } else {
                setStop(c, positionOf(c));
            }
            RightHalfStep = false;
        } else {
            Cursor[currentField()] = static_cast<Int>(c + 1);
            setStop(c + 1, rightEdge(c), f.Cells[c].Y, f.Cells[c].Height);
            RightHalfStep = true;
        }
    } else {
        // At the end the cursor stays; the slot stop's x moves to the last right edge (BaseX when
        // empty) and its row is kept.
        Cursor[currentField()] = f.CellCount;
        resetStops();
        f.StopX[f.CellCount] = static_cast<Int>(f.CellCount == 0 ? f.BaseX : rightEdge(f.CellCount - 1));
    }
    RefreshCaret();
    focusActive();
}

template <class Int>
void BasicAnswerEditor<Int>::CaretUp()
{
    // Up stays in this field only on a denominator or in the first field; elsewhere it goes to the
    // previous field.
    if (frameRefuses())
        return;
    Field &f = active();
    const int c = Cursor[currentField()];
    const int n = f.CellCount;
    if (f.Cells[c].Place != CellPlace::Bunbo && currentField() > 0) {
        host_.clickField(currentField() - 1);
        return;
    }
    // The caret takes the height of the row it lands in, so that it, the
    // exponent button and the next symbol agree.
    auto moveTo = [&](int i) {
        Cursor[currentField()] = static_cast<Int>(i);
        setStop(i, positionOf(i));
    };
    auto moveToEnd = [&]() {
        Cursor[currentField()] = static_cast<Int>(n);
        setStop(n, rightEdge(n - 1), f.Cells[n - 1].Y, f.Cells[n - 1].Height);
    };

    // onDenominator: both the caret and the cell at the cursor are on the plain denominator row,
    // and the cursor is on a written cell.
    const bool onDenominator = f.StopY[c] == kDenominatorY && f.Cells[c].Y == kDenominatorY && c < n;
    if (onDenominator || c > 0) {
        const int from = onDenominator ? c : c + 1;
        const int limit = onDenominator ? f.Cells[c].X : f.Cells[c - 1].X;
        int target = -1;
        // Searches forward for the first stop whose y is less than kDenominatorExponentY and whose
        // x is past the limit; with none, the caret goes to the end.
        for (int i = from; i < n; ++i) {
            if (f.StopY[i] < kDenominatorExponentY && f.StopX[i] > limit) {
                target = i;
                break;
            }
        }
        if (target >= 0)
            moveTo(target);
        else if (n > 0)
            moveToEnd();
    }
    // At the very start on the base row the caret goes to the first cell whose stop y is less than
    // BaseY, or to the end.
    if (Cursor[currentField()] == 0 && f.StopY[0] == f.BaseY) {
        int target = -1;
        for (int j = 0; j < n; ++j) {
            if (f.StopY[j] < f.BaseY) {
                target = j;
                break;
            }
        }
        if (target >= 0)
            moveTo(target);
        else if (n > 0)
            moveToEnd();
    }
    RefreshCaret();
    focusActive();
}

template <class Int>
void BasicAnswerEditor<Int>::CaretDown()
{
    // Down stays in this field only on a numerator or in the last field, and does nothing when the
    // caret is on the base or a denominator row.
    if (frameRefuses())
        return;
    Field &f = active();
    const int c = Cursor[currentField()];
    const int n = f.CellCount;
    if (f.Cells[c].Place != CellPlace::Bunsi && currentField() < page().LastField) {
        host_.clickField(currentField() + 1);
        return;
    }
    const int row = f.StopY[c];
    if (row == f.BaseY || row == kDenominatorY || row == kDenominatorExponentY) {
        focusActive();
        return;
    }
    if (c > 0) {
        const int cellX = positionOf(c).X;
        int target = 0;
        // Searches back from the cursor for a stop whose y exceeds kNumeratorY and whose x is not
        // past the caret's cell (at the end, the last right edge); index 0 is the fallback.
        for (int i = c; i >= 0; --i) {
            if (c == n && f.StopY[i] > kNumeratorY && rightEdge(c - 1) >= f.StopX[i]) {
                target = i;
                break;
            }
            if (f.StopY[i] > kNumeratorY && cellX >= f.StopX[i] && i > 0) {
                target = i;
                break;
            }
            if (i == 0) {
                target = 0;
                break;
            }
        }
        Cursor[currentField()] = static_cast<Int>(target);
        setStop(target, positionOf(target));
    }
    // At the start on the base row with symbols written, the caret goes onto the first cell's
    // position.
    if (Cursor[currentField()] == 0 && f.StopY[0] == f.BaseY && n > 0)
        setStop(0, positionOf(0));
    RefreshCaret();
    focusActive();
}

// ---------------------------------------------------------------------------
// Keyboard and focus

template <class Int>
void BasicAnswerEditor<Int>::KeyPress(int /*index*/, int code)
{
    // Code 13 (Enter) writes the answer through the host rather than typing a symbol.
    if (code == 13) {
        host_.writeCommand();
        return;
    }
    // A panel symbol that no plain key types comes as itself (our Ctrl
    // keys, an input method, a compose key) and is written as its key
    // writes it.
    if (code > 126 && code <= 0xFFFF && isRoutedSymbol(variant_, char16_t(code))) {
        PendingSymbol = QString(QChar(code));
        InsertSymbol();
        return;
    }
    // Only printable characters are symbols: Tab, Esc, the other controls
    // that Ctrl with a letter types, Delete (127) and 128 (a control in the
    // code page) are ignored, and the symbol chosen last stays chosen.
    if (code < 32 || code > 126)
        return;
    // Nolva writes letters in lower case: "A" (65) becomes "a" (97).
    if (variant_ == EditorVariant::Nolva && code >= 65 && code <= 90)
        code += 32;
    // Below 128 the code page is ASCII.
    PendingSymbol = QString(QChar(code));
    // A space is never written as a symbol; it is ignored like a control key.
    if (PendingSymbol.isEmpty() || PendingSymbol == u" ")
        return;
    const int u = signedSymbolCode(PendingSymbol);
    if (u > 160 || u < 0) {
        showMessage(kHalfWidthOnlyText);
        return;
    }
    // The keyboard's "*" and "/" are written as the multiplication and division signs.
    if (PendingSymbol == u"*")
        PendingSymbol = u"×"_s;
    else if (PendingSymbol == u"/")
        PendingSymbol = u"÷"_s;
    InsertSymbol();
}

template <class Int>
void BasicAnswerEditor<Int>::KeyUp(int index, int keyCode)
{
    // Only the editing keys are passed on; any other released key is ignored.
    switch (keyCode) {
    case int(EditKey::Backspace):
    case int(EditKey::Left):
    case int(EditKey::Up):
    case int(EditKey::Right):
    case int(EditKey::Down):
    case int(EditKey::Insert):
    case int(EditKey::F6):
        KeyUp(index, static_cast<EditKey>(keyCode));
        break;
    default:
        break;
    }
}

template <class Int>
void BasicAnswerEditor<Int>::KeyUp(int index, EditKey key)
{
    // The modifiers are those recorded by the last PageKeyEvent, so that call must come before
    // this one for a combination to count.
    const bool modified = CtrlHeld || ShiftHeld;
    // Fraction places need a field tall enough for fractions; an index out of range counts as not
    // allowing them.
    const bool fractions = index >= 0 && index < kFieldCount && field(index).AllowsFractions;
    switch (key) {
    // With Ctrl or Shift, Left and Right both return to the normal place instead of moving.
    case EditKey::Left: modified ? SetNormalPlace() : CaretLeft(); break;
    case EditKey::Right: modified ? SetNormalPlace() : CaretRight(); break;
    case EditKey::Up:
        if (!modified)
            CaretUp();
        else if (fractions)
            SetNumeratorPlace();
        break;
    case EditKey::Down:
        if (!modified)
            CaretDown();
        else if (fractions)
            SetDenominatorPlace();
        break;
    case EditKey::Insert:
        // Insert toggles the exponent only with a modifier; F6 toggles it always.
        if (modified)
            ToggleExponent();
        break;
    case EditKey::Backspace: DeleteSymbol(); break;
    case EditKey::F6: ToggleExponent(); break;
    }
}

template <class Int>
void BasicAnswerEditor<Int>::PageKeyEvent(bool shift, bool ctrl)
{
    // Stores the modifier state for the next KeyUp.
    ShiftHeld = shift;
    CtrlHeld = ctrl;
}

template <class Int>
void BasicAnswerEditor<Int>::FieldGotFocus(int index)
{
    // Shows or hides the fraction buttons for the field that now has focus; other state is left to
    // SelectAnswerField.
    if (index >= 0 && index < kFieldCount)
        host_.panel().setFractionButtonsVisible(field(index).AllowsFractions);
}

template <class Int>
void BasicAnswerEditor<Int>::FocusAnswerField()
{
    // Each step that fails is skipped and the next one runs.
    const bool leaveFocus = variant_ == EditorVariant::Peskar && host_.itemListVisible();
    // Peskar leaves focus where it is while the item list is showing.
    if (!leaveFocus && host_.fieldVisible(CurrentPage, currentField()))
        host_.focusField(CurrentPage, currentField());
    QCoreApplication::processEvents();
}

// Member definitions live in this file, so only these two storage widths of the editor can be
// used.
template class BasicAnswerEditor<std::int32_t>;
template class BasicAnswerEditor<std::int16_t>;

} // namespace tesmal
