/*
 * Stands in for the windows around an answer editor and acts as both its host and its panel.
 * Visibility questions are answered from three flags. Each field gets its own recording canvas,
 * size and scale. Every request the editor makes is stored or counted so tests can read it back.
 * The per-field arrays are indexed directly by field number, so any field passed in must be below
 * kFieldCount.
 */
#pragma once

#include "base/scripteddialogs.h"
#include "editor/editorhost.h"
#include "editor/testing/recordingcanvas.h"

#include <array>
#include <functional>

namespace tesmal {

// An editor host without windows: every page visible, canvases that record,
// and a log of what the editor asked of the buttons around it.
class FakeEditorHost final : public EditorHost, public EditorPanel
{
public:
    EditorPanel &panel() override { return *this; }
    Dialogs &dialogs() override { return dialogsFake; }
    bool pageVisible(int) const override { return pageShown; }
    // A negative field number reads as hidden even while fieldsShown is true.
    bool fieldVisible(int, int field) const override { return fieldsShown && field >= 0; }
    void focusField(int, int field) override { focusedField = field; }
    QSize canvasSizeTwips(int, int field) const override { return sizes[field]; }
    void setCanvasScale(int, int field, const CanvasScale &scale) override { scales[field] = scale; }
    AnswerCanvas *canvas(int, int field) override { return &canvases[field]; }
    void clickField(int field) override
    {
        // Logged before onClick runs, so a handler that selects the field already finds it in
        // clickedFields.
        clickedFields.append(field);
        if (onClick)
            onClick(field);
    }
    void setFractionButtonsVisible(bool visible) override { fractionButtons = visible; }
    void showExponentPicture(bool exponentRow) override
    {
        exponentPicture = exponentRow;
        // Counted on every call, so a test can tell whether the editor reloads the picture when
        // nothing has changed.
        ++pictureLoads;
    }
    void highlightPlaceButton(PlaceButton button) override { highlighted = button; }
    void resetClearButtonColour() override { ++clearButtonResets; }
    bool caretTimerEnabled() const override { return timerEnabled; }
    void setCaretTimerEnabled(bool enabled) override { timerEnabled = enabled; }
    void hideGradingMark(int field) override { hiddenMarks.append(field); }
    void writeCommand() override { ++writeCommands; }
    bool itemListVisible() const override { return itemListShown; }

    ScriptedDialogs dialogsFake;
    bool pageShown = true;
    bool fieldsShown = true;
    bool itemListShown = false;
    std::array<QSize, kFieldCount> sizes{};
    std::array<CanvasScale, kFieldCount> scales{};
    std::array<RecordingCanvas, kFieldCount> canvases{};
    // Stays -1 until the editor focuses a field.
    int focusedField = -1;
    QList<int> clickedFields;
    std::function<void(int)> onClick;
    bool fractionButtons = false;
    bool exponentPicture = false;
    int pictureLoads = 0;
    PlaceButton highlighted = PlaceButton::Normal;
    int clearButtonResets = 0;
    bool timerEnabled = true;
    QList<int> hiddenMarks;
    int writeCommands = 0;
};

} // namespace tesmal
