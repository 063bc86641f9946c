/*
 * Builds the layout tables of the three key panels as lists of KeyButton records, which the main
 * window turns into buttons; nothing here makes a widget. The small makers key, writer and editor
 * fill the fields shared by a plain, a writing and an editing button. Each table then adjusts
 * single records by name for Peskar or Nolva. Each list passes last through withKeyboardTips, so a
 * writing key without a tip of its own tells the keyboard route to its symbol in that program's
 * editor.
 */
#include "shell/mainbuttons.h"

#include "editor/symbolroutes.h"

namespace tesmal {

using namespace Qt::Literals::StringLiterals;

namespace {

// Twenty-one letters, Command70_0 to Command70_20; index 21 is left for the captionless
// write-again key.
constexpr char16_t kUpperCaseLetters[] = u"ABCDEFGHKLMNOPQRSTXYZ";

constexpr char16_t kWriteTip[] =
    u"解答を、データとして、l書き込み保存します。　エンターキー（リタンキー）と同じです。";
constexpr char16_t kDeleteTip[] = u"一文字消して、一文字戻ります。";
constexpr char16_t kClearTip[] = u"今書き込み中の文字を全て消します。";
constexpr char16_t kNumeratorTip[] = u"分数の分子位置の　数値・文字　入力を行います。";
constexpr char16_t kExponentTip[] = u"各文字の、指数の入力を行います。";
constexpr char16_t kDenominatorTip[] = u"分数の分母位置の　数値・文字　入力を行います。";
// The exponent button shows a picture only; this is what it is called.
constexpr char16_t kExponentName[] = u"指数";
constexpr char16_t kNormalTip[] = u"普通 （分数でない） 位置の　数値・文字　入力を行います。";

// The degree mark the problems' answers use, written by the key "度".
constexpr char16_t kDegreeMark[] = u"\u309C";
constexpr char16_t kDegreeCaption[] = u"度";
constexpr char16_t kFullWidthColon[] = u"\uFF1A";

// A key that writes a symbol tells how the keyboard writes it too.
constexpr char16_t kKeyboardTip[] = u"キーボードでは %1";

// Only Write keys without a tip gain one, and only when the editor knows a keyboard route for the
// symbol; every program other than Peskar reads Nolva's routes.
QList<KeyButton> withKeyboardTips(QList<KeyButton> keys, Program program)
{
    const EditorVariant variant = program == Program::Peskar ? EditorVariant::Peskar : EditorVariant::Nolva;
    for (KeyButton &b : keys) {
        if (b.action != KeyAction::Write || !b.tip.isEmpty())
            continue;
        const QString route = keyboardRoute(variant, b.symbol);
        if (!route.isEmpty())
            b.tip = QString::fromUtf16(kKeyboardTip).arg(route);
    }
    return keys;
}

KeyButton key(QString name, QString caption, QRect twips, qreal points, bool bold)
{
    KeyButton b;
    b.name = std::move(name);
    b.caption = std::move(caption);
    b.twips = twips;
    b.points = points;
    b.bold = bold;
    return b;
}

// The caption starts as the very text written; symbolKeys later changes the caption of Command63
// alone, which keeps writing the degree mark.
KeyButton writer(QString name, QString symbol, QRect twips, qreal points, bool bold = true)
{
    KeyButton b = key(std::move(name), symbol, twips, points, bold);
    b.action = KeyAction::Write;
    b.symbol = std::move(symbol);
    return b;
}

KeyButton editor(const char *name, const char16_t *caption, QRect twips, qreal points, EditOperation operation)
{
    KeyButton b = key(QString::fromLatin1(name), QString::fromUtf16(caption), twips, points, true);
    b.action = KeyAction::Edit;
    b.operation = operation;
    return b;
}

} // namespace

QList<KeyButton> upperCaseKeys()
{
    QList<KeyButton> keys;
    // Keys sit 420 twips apart from 60: the fourth, Command70_3, is "D" at left 60 + 420 × 3 =
    // 1320.
    const QString letters = QString::fromUtf16(kUpperCaseLetters);
    for (int i = 0; i < letters.size(); ++i)
        keys << writer(u"Command70_%1"_s.arg(i), letters.mid(i, 1), QRect(60 + 420 * i, 60, 375, 375), 12);
    // The write-again key follows the last letter at 60 + 420 × 21 = 8880 and is wider, 495 twips;
    // it has no symbol of its own and repeats the pending one.
    KeyButton again = key(u"Command70_21"_s, QString(), QRect(60 + 420 * 21, 60, 495, 375), 12, true);
    again.action = KeyAction::WriteAgain;
    keys << again;
    // The upper-case panel belongs to Peskar only, so its tips always use Peskar's routes.
    return withKeyboardTips(keys, Program::Peskar);
}

QList<KeyButton> letterKeys(Program program)
{
    struct Key
    {
        int number;
        char16_t symbol;  // 0: no caption
        bool writes;
    };
    // In order from the left; Nolva has no "o", and its "p", "q" and the
    // captionless button write nothing.
    static constexpr Key peskar[] = {
        {7, u'a', true},   {8, u'b', true},   {9, u'c', true},   {10, u'd', true},  {11, u'e', true},
        {12, u'f', true},  {13, u'g', true},  {14, u'm', true},  {15, u'n', true},  {60, u'o', true},
        {58, u'p', true},  {59, u'q', true},  {16, u'x', true},  {17, u'y', true},  {18, u'z', true},
    };
    static constexpr Key nolva[] = {
        {7, u'a', true},   {8, u'b', true},   {9, u'c', true},   {10, u'd', true},  {11, u'e', true},
        {12, u'f', true},  {13, u'g', true},  {14, u'm', true},  {15, u'n', true},  {58, u'p', false},
        {59, u'q', false}, {16, u'x', true},  {17, u'y', true},  {18, u'z', true},  {60, 0, false},
    };
    QList<Key> order(std::begin(program == Program::Peskar ? peskar : nolva),
                     std::end(program == Program::Peskar ? peskar : nolva));
    // The digits follow the letters as Command25 to Command34, then "." as Command35, so the list
    // ends with 26 keys.
    for (int d = 0; d <= 9; ++d)
        order << Key{25 + d, char16_t(u'0' + d), true};
    order << Key{35, u'.', true};

    QList<KeyButton> keys;
    for (int k = 0; k < order.size(); ++k) {
        const Key &key = order[k];
        const qreal points = key.symbol == u'm' ? 12 : key.symbol == u'.' ? 15.75 : 14.25;
        const QString caption = key.symbol ? QString(QChar(key.symbol)) : QString();
        // Keys sit 360 twips apart: the digit 0 at index 15 lands at 60 + 360 × 15 = 5460, and the
        // "." at index 25 at 9060.
        KeyButton b = writer(u"Command%1"_s.arg(key.number), caption, QRect(60 + 360 * k, 60, 315, 375), points);
        // A key that writes nothing keeps its caption but gets no click handler from the main
        // window.
        if (!key.writes)
            b.action = KeyAction::Nothing;
        b.grey = true;
        keys << b;
    }
    return withKeyboardTips(keys, program);
}

QList<KeyButton> symbolKeys(Program program)
{
    const bool peskar = program == Program::Peskar;
    auto at = [](int left, int top, int width = 375, int height = 375) { return QRect(left, top, width, height); };
    // Two rows, at tops 60 and 480, with keys 420 twips apart from 60 in each.
    QList<KeyButton> keys = {
        writer(u"Command37"_s, u"{"_s, at(60, 60), 14.25),
        writer(u"Command38"_s, u"}"_s, at(480, 60), 14.25),
        writer(u"Command50"_s, u"≦"_s, at(900, 60), 12),
        writer(u"Command49"_s, u"≧"_s, at(1320, 60), 12),
        writer(u"Command52"_s, u":"_s, at(1740, 60), 14.25),
        writer(u"Command57"_s, u"∠"_s, at(2160, 60), 9),
        writer(u"Command44"_s, u"±"_s, at(2580, 60), 9.75, false),
        writer(u"Command51"_s, u"π"_s, at(3000, 60), 9.75, false),
        writer(u"Command61"_s, u"≡"_s, at(3420, 60), 9, false),
        writer(u"Command62"_s, u"∥"_s, at(3840, 60), 9, false),
        writer(u"Command19"_s, u"("_s, at(60, 480), 14.25),
        writer(u"Command20"_s, u")"_s, at(480, 480), 14.25),
        writer(u"Command47"_s, u"<"_s, at(900, 480), 12),
        writer(u"Command48"_s, u">"_s, at(1320, 480), 12),
        writer(u"Command36"_s, u"="_s, at(1740, 480), 14.25),
        writer(u"Command21"_s, u"+"_s, at(2160, 480), 14.25),
        writer(u"Command22"_s, u"-"_s, at(2580, 480), 14.25),
        writer(u"Command23"_s, u"×"_s, at(3000, 480), 9.75, false),
        writer(u"Command24"_s, u"÷"_s, at(3420, 480), 9.75, false),
        writer(u"Command63"_s, QString::fromUtf16(kDegreeMark), at(3840, 480), 9, false),
    };
    for (KeyButton &b : keys) {
        // These three keys take KeyFont::SystemDefault, which the main window draws at 9 points in
        // regular weight whatever points and bold say here.
        if (b.name == u"Command61" || b.name == u"Command62" || b.name == u"Command63")
            b.font = KeyFont::SystemDefault;
        // The degree key shows this caption while it still writes kDegreeMark.
        if (b.name == u"Command63")
            b.caption = QString::fromUtf16(kDegreeCaption);
        // In Nolva these three keys lose their caption and their action, so they remain as blank
        // buttons.
        if (!peskar && b.font == KeyFont::SystemDefault) {
            b.caption.clear();
            b.action = KeyAction::Nothing;
        }
        // Nolva's colon key keeps the caption ":" but writes the full-width colon.
        if (!peskar && b.name == u"Command52")
            b.symbol = QString::fromUtf16(kFullWidthColon);
    }

    // Nolva's arrows are narrower, so the place and clear buttons sit further left.
    const int arrowWidth = peskar ? 495 : 435;
    // Nolva's narrower arrows move each later column 60 twips left, and the place columns 120.
    // Peskar's left arrow at 4260 is 495 wide and ends at 4755, 45 short of up/down at 4800;
    // Nolva's ends at 4695, 45 short of 4740.
    const int upDown = peskar ? 4800 : 4740;
    const int right = peskar ? 5340 : 5280;
    const int normal = peskar ? 5880 : 5760;
    const int numerator = peskar ? 6660 : 6540;
    const int clear = peskar ? 7440 : 7320;
    // The clear column widens by as much as it moved, so it ends at 8535 in both programs (7440 +
    // 1095 and 7320 + 1215), before the write key at 8580.
    const int clearWidth = peskar ? 1095 : 1215;
    const qreal clearPoints = peskar ? 11.25 : 12;

    keys << editor("Command54", kCaretLeftCaption, at(4260, 60, arrowWidth, 795), 12, EditOperation::CaretLeft)
         << editor("Command53", kCaretUpCaption, at(upDown, 60, 495, 375), 9.75, EditOperation::CaretUp)
         << editor("Command56", kCaretDownCaption, at(upDown, 480, 495, 375), 9.75, EditOperation::CaretDown)
         << editor("Command55", kCaretRightCaption, at(right, 60, arrowWidth, 795), 12, EditOperation::CaretRight);

    KeyButton normalPlace = editor("Command39", kNormalCaption, at(normal, 60, 735, 375), 11.25,
                                   EditOperation::SetNormalPlace);
    normalPlace.tip = QString::fromUtf16(kNormalTip);
    KeyButton denominator = editor("Command40", kDenominatorCaption, at(normal, 480, 735, 375), 11.25,
                                   EditOperation::SetDenominatorPlace);
    denominator.tip = QString::fromUtf16(kDenominatorTip);
    KeyButton exponent = editor("Command42", u"", at(numerator, 60, 735, 375), 11.25, EditOperation::ToggleExponent);
    exponent.tip = QString::fromUtf16(kExponentTip);
    exponent.accessibleName = QString::fromUtf16(kExponentName);
    KeyButton numeratorPlace = editor("Command41", kNumeratorCaption, at(numerator, 480, 735, 375), 11.25,
                                      EditOperation::SetNumeratorPlace);
    numeratorPlace.tip = QString::fromUtf16(kNumeratorTip);
    KeyButton clearAll = editor("Command46", kClearCaption, at(clear, 60, clearWidth, 375), clearPoints,
                                EditOperation::ClearAnswer);
    // Made as an editing key and then given ClearAll, so a click colours it light orange and still
    // runs its ClearAnswer operation.
    clearAll.action = KeyAction::ClearAll;
    clearAll.tip = QString::fromUtf16(kClearTip);
    KeyButton deleteOne = editor("Command45", kDeleteCaption, at(clear, 480, clearWidth, 375), clearPoints,
                                 EditOperation::DeleteSymbol);
    deleteOne.tip = QString::fromUtf16(kDeleteTip);
    // Built with key, not editor: a bold 12-point square of 795 twips whose action is Commit,
    // which reads no operation.
    KeyButton write = key(u"Command43"_s, QString::fromUtf16(kWriteCaption), at(8580, 60, 795, 795), 12, true);
    write.action = KeyAction::Commit;
    write.tip = QString::fromUtf16(kWriteTip);
    // The three place keys, the exponent key and clear-all are grey; delete and write are not.
    for (KeyButton *b : {&normalPlace, &denominator, &exponent, &numeratorPlace, &clearAll})
        b->grey = true;
    keys << normalPlace << denominator << exponent << numeratorPlace << clearAll << deleteOne << write;
    // Only the Write keys here gain keyboard tips; the editing keys already carry theirs or have
    // none.
    return withKeyboardTips(keys, program);
}

} // namespace tesmal
