#pragma once

#include "editor/buttonpanel.h"
#include "shell/program.h"

#include <QList>
#include <QRect>

namespace tesmal {

// What a button of the key panels does when clicked.
enum class KeyAction {
    Nothing,
    Write,       // PendingSymbol := symbol, InsertSymbol
    WriteAgain,  // InsertSymbol with PendingSymbol unchanged
    Edit,        // an editing operation or caret move
    ClearAll,    // light orange, then ClearAnswer
    Commit,      // the write command
};

enum class KeyFont { PMincho, SystemDefault };

// One button of a key panel, as the layout tables give it.
struct KeyButton
{
    QString name;     // the control name, Command70_3 for Command70(3)
    QString caption;
    QRect twips;      // left, top, width, height inside the frame
    qreal points = 0;
    bool bold = true;
    KeyFont font = KeyFont::PMincho;
    KeyAction action = KeyAction::Nothing;
    QString symbol;   // what a Write key writes
    EditOperation operation = EditOperation::SetNormalPlace;
    QString tip;
    QString accessibleName;  // for a key without a caption
    bool grey = false;  // shows its background colour
};

// The buttons of the upper-case panel Frame5 (Peskar only), of the letter
// and digit panel Frame2 and of the symbol and command panel Frame3.
QList<KeyButton> upperCaseKeys();
QList<KeyButton> letterKeys(Program program);
QList<KeyButton> symbolKeys(Program program);

} // namespace tesmal
