#pragma once

#include "editor/answermodel.h"

#include <QSize>

namespace tesmal {

class AnswerCanvas;
class Dialogs;

enum class PlaceButton { Normal, Numerator, Denominator };

// The main window's part of the editor: the editing buttons that follow the
// caret, and the caret timer.
class EditorPanel
{
public:
    virtual ~EditorPanel() = default;
    virtual void setFractionButtonsVisible(bool visible) = 0;
    virtual void showExponentPicture(bool exponentRow) = 0;
    virtual void highlightPlaceButton(PlaceButton button) = 0;
    virtual void resetClearButtonColour() = 0;
    virtual bool caretTimerEnabled() const = 0;
    virtual void setCaretTimerEnabled(bool enabled) = 0;
};

// What the answer editor asks of the windows around it: the page window and
// its canvases, the editing buttons of the main window, the caret timer.
// The windows implement it; tests fake it.
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    virtual Dialogs &dialogs() = 0;

    virtual bool pageVisible(int page) const = 0;
    virtual bool fieldVisible(int page, int field) const = 0;
    virtual void focusField(int page, int field) = 0;
    // Outer size of the canvas Picture1(field), in twips.
    virtual QSize canvasSizeTwips(int page, int field) const = 0;
    virtual void setCanvasScale(int page, int field, const CanvasScale &scale) = 0;
    // The drawing surface of a field; null when it has none.
    virtual AnswerCanvas *canvas(int page, int field) = 0;

    // The page's own Click handling of Picture1(field), as if clicked.
    virtual void clickField(int field) = 0;

    // The main window's editing buttons and caret timer.
    virtual EditorPanel &panel() = 0;

    // The page: the grading mark beside a field, the write command.
    virtual void hideGradingMark(int field) = 0;
    virtual void writeCommand() = 0;

    // The item list window is shown (the focus is then left alone).
    virtual bool itemListVisible() const = 0;
    // The page whose caret blinks; the current page unless a program says
    // otherwise. -1 when no page is shown.
    virtual int blinkPage(int currentPage) const { return currentPage; }
};

} // namespace tesmal
