#pragma once

#include "base/dialogs.h"
#include "editor/answercanvas.h"
#include "editor/answermodel.h"
#include "editor/editorhost.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace tesmal {

// The two programs share the editor; these are the places where they differ.
enum class EditorVariant { Peskar, Nolva };

// Messages of the editor, shown exactly as written.
inline constexpr char16_t kHoleFirstText[] = u"今消した部分に、何か数・文字などを、入力してください。";
// Deleting, or writing the answer, while a hole waits: fill it first.
inline constexpr char16_t kHoleFillFirstText[] = u"いま消した部分に、何か数・文字などを、先に入力してください。";
inline constexpr char16_t kOrClearAllText[] = u"または、「全消し」で全体を消して下さい。";
inline constexpr char16_t kClearQuestionText[] = u"今の解答を消してもよろしいですか？";
inline constexpr char16_t kFinishFractionText[] = u"分数を先に書き上げて下さい。";
inline constexpr char16_t kNumeratorToDenominatorText[] = u"分子から分母への移動は出来ません。書き直して下さい。";
inline constexpr char16_t kDenominatorFirstWarningText[] = u"注意！　分母から先に書いて下さい。";
inline constexpr char16_t kDenominatorFirstText[] = u"分母から先に書いて下さい。";
inline constexpr char16_t kExponentFirstText[] = u"注意！　指数から書き始める事は出来ません。";
inline constexpr char16_t kHalfWidthOnlyText[] = u"半角の数字、または文字を入力して下さい。";
// An answer has room for fifty symbols; this says so when one more is typed.
inline constexpr char16_t kAnswerFullText[] = u"解答に書けるのは５０字までです。これ以上は書き込めません。";

// Key codes of the command keys, as the keyboard handling checks them.
enum class EditKey { Backspace = 8, Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, F6 = 117 };

// The answer model with its editing, caret moves, layout and drawing. One per
// program; Peskar keeps its numbers in 32 bits, Nolva in 16.
template <class Int>
class BasicAnswerEditor
{
public:
    using Cell = BasicAnswerCell<Int>;
    using Field = BasicAnswerField<Int>;
    using Fraction = BasicFractionExtent<Int>;
    using Page = BasicAnswerPage<Int>;

    BasicAnswerEditor(EditorVariant variant, EditorHost &host);
    BasicAnswerEditor(const BasicAnswerEditor &) = delete;
    BasicAnswerEditor &operator=(const BasicAnswerEditor &) = delete;

    EditorVariant variant() const { return variant_; }

    // The active field's pending hole: a symbol inside a fraction was
    // replaced by " " and must be refilled before that field is edited on.
    // A hole belongs to the field where it was made (`HoleInField`, kept per
    // field index like `Cursor`); the other fields edit normally meanwhile.
    class ActiveFieldHole
    {
    public:
        explicit ActiveFieldHole(BasicAnswerEditor &editor) : editor_(editor) {}
        ActiveFieldHole(const ActiveFieldHole &) = delete;
        ActiveFieldHole &operator=(const ActiveFieldHole &) = delete;
        operator bool() const { return editor_.HoleInField[editor_.currentField()]; }
        ActiveFieldHole &operator=(bool pending)
        {
            editor_.HoleInField[editor_.currentField()] = pending;
            return *this;
        }

    private:
        BasicAnswerEditor &editor_;
    };

    // Editor state.
    Int CurrentPage = 0;
    QString PendingSymbol;
    ActiveFieldHole HolePending{*this};
    bool MidExponentOn = false;
    bool LeftHalfStep = false;
    bool RightHalfStep = false;
    bool CtrlHeld = false;
    bool ShiftHeld = false;
    bool BlinkEnabled = false;
    bool CaretErased = true;
    Int CaretX = 0;
    Int CaretY = 0;
    Int CaretHeight = 0;
    Int DrawnCaretX = 0;
    Int DrawnCaretY = 0;
    Int DrawnCaretHeight = 0;
    Int ShownPictureHeight = 0;
    Int ShownModeY = 0;
    Int NormalCellWidth = 26;
    Int NormalCellHeight = 50;
    Int ExponentCellWidth = 16;
    Int ExponentCellHeight = 32;

    std::array<Page, kPageCount> Pages{};
    std::array<std::array<Field, kFieldCount>, kPageCount> Fields{};
    std::array<Int, kFieldCount> Cursor{};
    std::array<Int, kFieldCount> CurrentFraction{};
    std::array<bool, kFieldCount> HoleInField{};

    Page &page() { return Pages[CurrentPage]; }
    const Page &page() const { return Pages[CurrentPage]; }
    Field &field(int index) { return Fields[CurrentPage][index]; }
    const Field &field(int index) const { return Fields[CurrentPage][index]; }
    int currentField() const { return page().CurrentField; }
    Field &active() { return field(currentField()); }
    const Field &active() const { return field(currentField()); }

    // Geometry and empty state of every field of the current page.
    void InitAnswerFields();

    // Editing.
    void SelectAnswerField(int index);
    void InsertSymbol();
    void DeleteSymbol();
    void ClearAnswer();
    void SetNormalPlace();
    void SetNumeratorPlace();
    void SetDenominatorPlace();
    void ToggleExponent();

    // Layout and drawing of the active field; the caret.
    void LayoutAnswer();
    void DrawAnswer();
    void BlinkCaret();
    void RefreshCaret();
    void UpdateModeIndicators();
    // Erases the caret drawn last from a field's canvas.
    void EraseCaret(int field);
    // Draws the active field onto any canvas (printing, export, benchmarks).
    void DrawFieldOn(AnswerCanvas &canvas) const;

    // Caret moves.
    void CaretLeft();
    void CaretRight();
    void CaretUp();
    void CaretDown();

    // Keyboard on answer field `index`: a typed character by its 8-bit code,
    // a released command key, the page window's modifiers, focus.
    void KeyPress(int index, int code);
    void KeyUp(int index, EditKey key);
    void KeyUp(int index, int keyCode);
    void PageKeyEvent(bool shift, bool ctrl);
    void FieldGotFocus(int index);
    void FocusAnswerField();

    // Stored answers: writes the cells into the active field as a loaded
    // answer and draws it; reads the written cells of a field.
    void LoadStoredAnswer(std::span<const StoredCell> cells);
    std::span<const Cell> writtenCells(int index) const;

    // Where the caret of the active field is drawn now.
    struct Stop
    {
        int X;
        int Y;
        int Height;
    };
    Stop stop(int k) const;

private:
    struct Position
    {
        int X;
        int Y;
        int Height;
    };

    bool pageVisible() const;
    bool refusedForHole();
    bool frameRefuses();
    void focusActive();
    void showMessage(const char16_t *text, DialogIcon icon = DialogIcon::None);
    void setStop(int k, int x, int y, int height);
    void setStop(int k, Position p) { setStop(k, p.X, p.Y, p.Height); }
    Position positionOf(int k) const;
    int rightEdge(int k) const;
    void resetStops();
    void eraseCaretOn(AnswerCanvas *canvas);
    // Scrolls the active field's drawing so that a caret at `caretX` is in view.
    void followCaret(int caretX);
    void drawRootSign(AnswerCanvas &canvas, const Cell &cell, QRgb colour) const;
    void clearCells(Field &f, int from);
    Fraction &currentFractionRow();
    bool placeOfRow(int y, CellPlace &place, bool &exponent) const;
    void slotFollowsCaret();
    static bool sameGroup(const Cell &a, const Cell &b);
    static int centredX(const Fraction &row);

    EditorVariant variant_;
    EditorHost &host_;
};

extern template class BasicAnswerEditor<std::int32_t>;
extern template class BasicAnswerEditor<std::int16_t>;

using AnswerEditor = BasicAnswerEditor<std::int32_t>;
using NolvaAnswerEditor = BasicAnswerEditor<std::int16_t>;

// Halves to even, as the geometry of a field is rounded.
int roundHalfEven(double value);

// False for a symbol that holds a control character (a line end, a tab,
// the codes below 32, 127 and 128..159): such a character cannot be seen,
// never grades right and breaks the answer file's lines.
bool isWritableSymbol(QStringView text);

// The character code that decides a symbol's colour: the first character's
// 16-bit code read as a signed number.
int signedSymbolCode(const QString &text);
QRgb symbolColour(int signedCode);

} // namespace tesmal
