#pragma once

#include "editor/editorhost.h"
#include "guide/practicedata.h"

#include <QPointer>
#include <QWidget>

#include <array>

namespace tesmal::guide {

class Form4;

// The editor's view of the guide's windows: pages 1 to 3 (whose answer
// fields stay hidden) and the practice page 4 with its two fields. The caret
// blinks on the first page shown among 1 to 4, so on a guide page it is
// never seen.
class GuideHost final : public EditorHost
{
public:
    GuideHost(Dialogs &dialogs, EditorPanel &panel) : dialogs_(dialogs), panel_(panel) {}

    void setPage(int page, QWidget *window);
    void setPractice(Form4 *form);

    Dialogs &dialogs() override { return dialogs_; }
    bool pageVisible(int page) const override;
    bool fieldVisible(int page, int field) const override;
    void focusField(int page, int field) override;
    QSize canvasSizeTwips(int page, int field) const override;
    void setCanvasScale(int page, int field, const CanvasScale &scale) override;
    AnswerCanvas *canvas(int page, int field) override;
    void clickField(int field) override;
    EditorPanel &panel() override { return panel_; }
    // The practice page shows its marks itself; clearing hides none.
    void hideGradingMark(int) override {}
    void writeCommand() override;
    bool itemListVisible() const override { return false; }
    int blinkPage(int currentPage) const override;

private:
    Dialogs &dialogs_;
    EditorPanel &panel_;
    std::array<QPointer<QWidget>, 5> pages_{};
    QPointer<Form4> practice_;
};

} // namespace tesmal::guide
