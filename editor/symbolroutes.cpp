#include "editor/symbolroutes.h"

namespace tesmal {

using namespace Qt::Literals::StringLiterals;

namespace {

bool inProgram(const SymbolRoute &route, EditorVariant variant)
{
    return variant == EditorVariant::Peskar ? route.peskar : route.nolva;
}

} // namespace

char16_t routedSymbol(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Alt and the meta key belong to the window system and the menus.
    if (!modifiers.testFlag(Qt::ControlModifier) || modifiers.testAnyFlags(Qt::AltModifier | Qt::MetaModifier))
        return 0;
    for (const SymbolRoute &route : kSymbolRoutes) {
        if (qtKey == route.key || (route.shiftedKey && qtKey == route.shiftedKey))
            return route.symbol;
    }
    return 0;
}

bool isRoutedSymbol(EditorVariant variant, char16_t symbol)
{
    // Both programs' panels write these; "*" and "/" type them too.
    if (symbol == u'×' || symbol == u'÷')
        return true;
    for (const SymbolRoute &route : kSymbolRoutes) {
        if (route.symbol == symbol)
            return inProgram(route, variant);
    }
    return false;
}

QString keyboardRoute(EditorVariant variant, const QString &symbol)
{
    if (symbol.size() != 1)
        return {};
    const char16_t c = symbol.front().unicode();
    if (c == u'×')
        return u"*"_s;
    if (c == u'÷')
        return u"/"_s;
    // Nolva writes a typed capital as its small letter.
    if (variant == EditorVariant::Nolva && c >= u'A' && c <= u'Z')
        return {};
    if (c > 32 && c < 127)
        return symbol;
    for (const SymbolRoute &route : kSymbolRoutes) {
        if (route.symbol == c && inProgram(route, variant))
            return QString::fromUtf16(route.keyName);
    }
    return {};
}

} // namespace tesmal
