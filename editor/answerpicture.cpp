#include "editor/answerpicture.h"

#include "base/scripteddialogs.h"
#include "editor/answereditor.h"
#include "editor/editorhost.h"
#include "editor/paintercanvas.h"

#include <algorithm>

namespace tesmal {

// An editor of one field that is never on screen: it lays the answer out
// and draws it onto an image when asked.
class AnswerPictureHost final : public EditorHost, public EditorPanel
{
public:
    AnswerPictureHost(QSize twips, qreal ratio) : twips_(twips), ratio_(ratio), editor_(EditorVariant::Peskar, *this)
    {
        editor_.CurrentPage = 1;
        editor_.page().LastField = 0;
        editor_.InitAnswerFields();
    }

    QImage draw(std::span<const StoredCell> cells)
    {
        editor_.LoadStoredAnswer(cells);
        const auto &field = editor_.active();
        int right = 0;
        for (int i = 0; i < field.CellCount; ++i)
            right = std::max<int>(right, field.Cells[i].X + field.Cells[i].Width);
        const QSizeF size(twips_.width() / 15.0, twips_.height() / 15.0);
        const int scaleWidth = std::max(1, scale_.ScaleWidth);
        // A symbol may reach a little past its cell's right edge.
        const int wideScale = std::max(scaleWidth, right + 8);
        const QSizeF whole(wideScale * size.width() / scaleWidth, size.height());
        QImage image((whole * ratio_).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio_);
        image.fill(Qt::white);
        // The field's own scale over the wider image: the answer keeps its size.
        CanvasScale scale = scale_;
        scale.ScaleWidth = wideScale;
        PainterCanvas canvas(image, ScaleMapping{scale, whole});
        editor_.DrawFieldOn(canvas);
        return image;
    }

    Dialogs &dialogs() override { return dialogs_; }
    EditorPanel &panel() override { return *this; }
    // Not on screen: nothing is drawn, focused or blinked while loading.
    bool pageVisible(int) const override { return false; }
    bool fieldVisible(int, int) const override { return false; }
    void focusField(int, int) override {}
    QSize canvasSizeTwips(int, int) const override { return twips_; }
    void setCanvasScale(int, int, const CanvasScale &scale) override { scale_ = scale; }
    AnswerCanvas *canvas(int, int) override { return nullptr; }
    void clickField(int) override {}
    void hideGradingMark(int) override {}
    void writeCommand() override {}
    bool itemListVisible() const override { return false; }
    void setFractionButtonsVisible(bool) override {}
    void showExponentPicture(bool) override {}
    void highlightPlaceButton(PlaceButton) override {}
    void resetClearButtonColour() override {}
    bool caretTimerEnabled() const override { return false; }
    void setCaretTimerEnabled(bool) override {}

private:
    QSize twips_;
    qreal ratio_;
    CanvasScale scale_;
    ScriptedDialogs dialogs_;
    AnswerEditor editor_;
};

AnswerPictures::AnswerPictures(QSize fieldTwips, qreal devicePixelRatio)
    : host_(std::make_unique<AnswerPictureHost>(fieldTwips, devicePixelRatio))
{
}

AnswerPictures::~AnswerPictures() = default;

QImage AnswerPictures::picture(std::span<const StoredCell> cells)
{
    return host_->draw(cells);
}

} // namespace tesmal
