#pragma once

#include "editor/answereditor.h"

#include <QString>
#include <Qt>

namespace tesmal {

// Keys of our own for the panel symbols that no key of a keyboard types:
// Ctrl with the key, while an answer field has the focus. A symbol belongs
// to the programs whose key panels write it; the other program ignores it.
struct SymbolRoute
{
    char16_t symbol;
    Qt::Key key;
    Qt::Key shiftedKey;  // the same key as reported with Shift, or 0
    const char16_t *keyName;
    bool peskar;
    bool nolva;
};

inline constexpr SymbolRoute kSymbolRoutes[] = {
    {u'∠', Qt::Key_A, Qt::Key(0), u"Ctrl+A", true, true},
    {u'≦', Qt::Key_Comma, Qt::Key_Less, u"Ctrl+<", true, true},
    {u'≧', Qt::Key_Period, Qt::Key_Greater, u"Ctrl+>", true, true},
    {u'±', Qt::Key_M, Qt::Key(0), u"Ctrl+M", true, true},
    {u'π', Qt::Key_I, Qt::Key(0), u"Ctrl+I", true, true},
    {u'≡', Qt::Key_E, Qt::Key(0), u"Ctrl+E", true, false},
    {u'∥', Qt::Key_H, Qt::Key(0), u"Ctrl+H", true, false},
    {u'\u309C', Qt::Key_D, Qt::Key(0), u"Ctrl+D", true, false},
    {u'\uFF1A', Qt::Key_Colon, Qt::Key_Semicolon, u"Ctrl+:", false, true},
};

// The symbol a Ctrl key of ours types, whatever the program; 0 for none.
char16_t routedSymbol(int qtKey, Qt::KeyboardModifiers modifiers);

// True when `symbol` is a panel symbol of `variant` outside the plain
// characters that every keyboard types: typed as itself, it is written.
bool isRoutedSymbol(EditorVariant variant, char16_t symbol);

// How the keyboard writes a panel symbol in `variant`: the key of ours, or
// the character typed for it ("*" for "×"); empty when there is no way.
QString keyboardRoute(EditorVariant variant, const QString &symbol);

} // namespace tesmal
