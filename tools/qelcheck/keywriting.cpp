/*
 * Decides whether a learner could produce an accepted answer key in Peskar or Nolva by driving
 * that program's own answer editor with no windows. QuietHost stands in for the editor's host,
 * panel and dialogs: it records each message instead of showing it and answers Yes or Ok.
 * KeyWriting builds one editor for its program and collects the writable symbols once, from the
 * keyboard codes and the key panels. write then replays a key cell by cell through the place,
 * exponent and insert steps. It stops at the first failed check or the first editor message, and
 * finally compares the written cells with the key.
 */
#include "tools/qelcheck/keywriting.h"

#include "base/dialogs.h"
#include "editor/answereditor.h"
#include "editor/editorhost.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

// The key panels of the main window, button by button: the upper-case
// letters (Peskar only), the lower-case letters and digits, the symbols.
// Nolva's "o", "p" and "q" buttons write nothing, and it lacks "≡", "∥" and
// the degree button; its colon button writes the full-width colon.
constexpr char16_t kPeskarPanels[] = u"ABCDEFGHKLMNOPQRSTXYZ"
                                     u"abcdefgmnopqxyz0123456789."
                                     u"{}≦≧:∠±π≡∥()<>=+-×÷゜";
// Each array is read up to its terminating null, and each character becomes a one-character
// writable symbol, so a panel entry is always a single character.
constexpr char16_t kNolvaPanels[] = u"abcdefgmnxyz0123456789."
                                    u"{}≦≧：∠±π()<>=+-×÷";

// Learner's-view reasons a key cannot be written.
constexpr char16_t kBlankCell[] = u"空のマス（空白）は書けません";
constexpr char16_t kBadPlace[] = u"位置が futuu, bunsi, bunbo のどれでもありません";
constexpr char16_t kNoFractionRows[] = u"この解答らんは低いので分数を書けません";
constexpr char16_t kEditorRefused[] = u"書く途中で次のメッセージが出ます：";
constexpr char16_t kDiffers[] = u"ボタンで書いた答えがキーと一致しません";

// The editor's surroundings without windows: every page and field shown,
// no canvas to draw on, and every message kept instead of shown.
class QuietHost final : public EditorHost, public EditorPanel, public Dialogs
{
public:
    // What canvasSizeTwips reports for every field; startEmpty sets it before the fields are
    // rebuilt.
    QSize size;
    // Every dialog text the editor raised since the last startEmpty; writeKey treats any entry as
    // a refusal and reports only the first.
    QStringList messages;

    // Keeps the text and answers as if the learner pressed Yes on a Yes/No question and Ok on
    // anything else, so the editor carries on after the message.
    DialogAnswer ask(const QString &text, DialogButtons buttons, DialogIcon, const QString &) override
    {
        messages << text;
        return buttons == DialogButtons::YesNo ? DialogAnswer::Yes : DialogAnswer::Ok;
    }
    Dialogs &dialogs() override { return *this; }
    bool pageVisible(int) const override { return true; }
    bool fieldVisible(int, int) const override { return true; }
    void focusField(int, int) override {}
    QSize canvasSizeTwips(int, int) const override { return size; }
    void setCanvasScale(int, int, const CanvasScale &) override {}
    // No canvas exists, so the editor gets null for every field.
    AnswerCanvas *canvas(int, int) override { return nullptr; }
    void clickField(int) override {}
    EditorPanel &panel() override { return *this; }
    void hideGradingMark(int) override {}
    void writeCommand() override {}
    bool itemListVisible() const override { return false; }
    void setFractionButtonsVisible(bool) override {}
    void showExponentPicture(bool) override {}
    void highlightPlaceButton(PlaceButton) override {}
    void resetClearButtonColour() override {}
    bool caretTimerEnabled() const override { return true; }
    void setCaretTimerEnabled(bool) override {}
};

// The page the editor works on; any page with fields will do.
constexpr int kCheckPage = 3;

// Puts the editor back to an empty field 0 on kCheckPage. The host gets the field size first and
// old messages are dropped; the field counters and HolePending are reset, and only then are the
// fields rebuilt and field 0 selected. Each key and each keyboard code starts from here, so
// nothing one write leaves behind reaches the next.
template <class Editor>
void startEmpty(Editor &editor, QuietHost &host, QSize twips)
{
    host.size = twips;
    host.messages.clear();
    editor.CurrentPage = kCheckPage;
    editor.page().LastField = 0;
    editor.page().CurrentField = 0;
    editor.HolePending = false;
    editor.InitAnswerFields();
    editor.SelectAnswerField(0);
}

// Presses every key code from 0 to 255 into a fresh field of 3012 by 855 twips. A code counts only
// when exactly one cell comes out and no message is raised; codes that write nothing, write two
// cells or raise a message add no symbol.
template <class Editor>
QSet<QString> keyboardSymbols(Editor &editor, QuietHost &host)
{
    QSet<QString> symbols;
    for (int code = 0; code <= 255; ++code) {
        startEmpty(editor, host, QSize(3012, 855));
        editor.KeyPress(0, code);
        const auto cells = editor.writtenCells(0);
        // Control characters reach the field only from unusual keys.
        if (cells.size() == 1 && host.messages.isEmpty() && cells[0].Text.front().unicode() >= 0x20
            && cells[0].Text.front().unicode() != 0x7F)
            symbols.insert(cells[0].Text);
    }
    return symbols;
}

// Checks each key cell before touching the editor: the place must parse, the text must not be
// blank, the symbol must be writable, and a numerator or denominator needs a field that allows
// fractions. Only then does it press the place buttons and the exponent toggle and insert the
// symbol, checking for editor messages after each step. The first failure returns that cell's
// index.
template <class Editor>
std::optional<KeyWriting::Refusal> writeKey(Editor &editor, QuietHost &host, const AnswerKey &key, QSize twips,
                                            const QSet<QString> &writable, const QString &programName)
{
    startEmpty(editor, host, twips);
    auto &field = editor.active();
    // The cell at index CellCount; its Place and IsExponent are compared with the key cell's to
    // decide which buttons to press.
    const auto slot = [&]() -> const auto & { return field.Cells[field.CellCount]; };
    const auto refusedAt = [&](int i) -> std::optional<KeyWriting::Refusal> {
        if (host.messages.isEmpty())
            return std::nullopt;
        // Only the first message is reported, after the kEditorRefused prefix.
        return KeyWriting::Refusal{i, QString::fromUtf16(kEditorRefused) + host.messages.first()};
    };
    for (int i = 0; i < key.size(); ++i) {
        const KeyCell &cell = key[i];
        CellPlace place;
        if (!placeFromText(cell.Place, place))
            return KeyWriting::Refusal{i, QString::fromUtf16(kBadPlace)};
        if (cell.Text.trimmed().isEmpty())
            return KeyWriting::Refusal{i, QString::fromUtf16(kBlankCell)};
        if (!writable.contains(cell.Text))
            return KeyWriting::Refusal{i, u"「%1」は %2 のボタンでもキーボードでも書けません"_s.arg(cell.Text, programName)};
        if (place != CellPlace::Futuu && !field.AllowsFractions)
            return KeyWriting::Refusal{i, QString::fromUtf16(kNoFractionRows)};
        if (slot().Place != place) {
            switch (place) {
            case CellPlace::Futuu:
                editor.SetNormalPlace();
                break;
            case CellPlace::Bunbo:
                // A new fraction right after a numerator: "普通" first.
                if (slot().Place == CellPlace::Bunsi)
                    editor.SetNormalPlace();
                // The denominator button is pressed only when the preceding "普通" step raised no
                // message; otherwise refusedAt below reports that message.
                if (host.messages.isEmpty())
                    editor.SetDenominatorPlace();
                break;
            case CellPlace::Bunsi:
                editor.SetNumeratorPlace();
                break;
            }
        }
        if (auto refusal = refusedAt(i))
            return refusal;
        // Toggled only when the flags differ, because each press flips the state.
        if (slot().IsExponent != cell.IsExponent)
            editor.ToggleExponent();
        if (auto refusal = refusedAt(i))
            return refusal;
        // Every key cell goes in through PendingSymbol and InsertSymbol, whether its symbol came
        // from a panel or the keyboard.
        editor.PendingSymbol = cell.Text;
        editor.InsertSymbol();
        if (auto refusal = refusedAt(i))
            return refusal;
    }
    // Even with no message, the written cells must match the key in text, place and exponent flag;
    // the first mismatch, or a key longer than what was written, is reported at that cell.
    const auto written = editor.writtenCells(0);
    for (int i = 0; i < key.size(); ++i) {
        CellPlace place;
        // The result is not needed: the first loop already refused any key whose place does not
        // parse.
        placeFromText(key[i].Place, place);
        if (i >= int(written.size()) || written[i].Text != key[i].Text || written[i].Place != place
            || written[i].IsExponent != key[i].IsExponent)
            return KeyWriting::Refusal{i, QString::fromUtf16(kDiffers)};
    }
    // Catches extra written cells, which the loop above never reaches; they are reported one past
    // the last key cell, e.g. cell 3 for a three-cell key.
    if (int(written.size()) != key.size())
        return KeyWriting::Refusal{int(key.size()), QString::fromUtf16(kDiffers)};
    return std::nullopt;
}

} // namespace

// Holds everything write changes even though write is const: the host's size and messages and the
// editor's fields, all reached through impl_.
struct KeyWriting::Impl
{
    Program program;
    QuietHost host;
    // Only one of the two is made: the program's own number width.
    std::unique_ptr<AnswerEditor> peskar;
    std::unique_ptr<NolvaAnswerEditor> nolva;
    // Keyboard symbols plus panel characters, filled once in the constructor and read by both
    // canWriteSymbol and write.
    QSet<QString> writable;
};

KeyWriting::KeyWriting(Program program)
    : impl_(std::make_unique<Impl>())
{
    impl_->program = program;
    // Peskar's panels by default; every program other than Peskar gets the Nolva editor and the
    // Nolva panels.
    const char16_t *panels = kPeskarPanels;
    if (program == Program::Peskar) {
        impl_->peskar = std::make_unique<AnswerEditor>(EditorVariant::Peskar, impl_->host);
        impl_->writable = keyboardSymbols(*impl_->peskar, impl_->host);
    } else {
        impl_->nolva = std::make_unique<NolvaAnswerEditor>(EditorVariant::Nolva, impl_->host);
        impl_->writable = keyboardSymbols(*impl_->nolva, impl_->host);
        panels = kNolvaPanels;
    }
    for (const QChar ch : QStringView(panels))
        impl_->writable.insert(QString(ch));
}

KeyWriting::~KeyWriting() = default;

bool KeyWriting::canWriteSymbol(const QString &symbol) const
{
    return impl_->writable.contains(symbol);
}

std::optional<KeyWriting::Refusal> KeyWriting::write(const AnswerKey &key, QSize fieldTwips) const
{
    // The editor is chosen by which pointer the constructor filled.
    if (impl_->peskar)
        return writeKey(*impl_->peskar, impl_->host, key, fieldTwips, impl_->writable, u"Peskar"_s);
    return writeKey(*impl_->nolva, impl_->host, key, fieldTwips, impl_->writable, u"Nolva"_s);
}

} // namespace tesmal
