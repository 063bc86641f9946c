// One editing operation on a full answer, laid out and drawn into a 2x image.
#include "base/scripteddialogs.h"
#include "editor/answereditor.h"
#include "editor/paintercanvas.h"

#include "guibenchmain.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// Serves as both the editor's host and its panel, reports every page and field as visible, and
// draws each field into one 237x57 image at device pixel ratio 2.
class ImageHost final : public EditorHost, public EditorPanel
{
public:
    EditorPanel &panel() override { return *this; }
    ImageHost() : image(QSize(237, 57) * 2, QImage::Format_RGB32)
    {
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
    }
    Dialogs &dialogs() override { return fakeDialogs; }
    bool pageVisible(int) const override { return true; }
    bool fieldVisible(int, int) const override { return true; }
    void focusField(int, int) override {}
    // 3555 and 855 twips are 237 and 57 pixels at 15 twips per pixel, the same size the image and
    // the scale mapping use.
    QSize canvasSizeTwips(int, int) const override { return {3555, 855}; }
    void setCanvasScale(int, int, const CanvasScale &s) override { scale = s; }
    AnswerCanvas *canvas(int, int) override
    {
        // Each call builds a new canvas on the same image with the scale last passed to
        // setCanvasScale, so drawing follows any scale change.
        canvasObject.emplace(image, ScaleMapping{scale, QSizeF(237, 57)});
        return &*canvasObject;
    }
    void clickField(int) override {}
    void setFractionButtonsVisible(bool) override {}
    void showExponentPicture(bool) override {}
    void highlightPlaceButton(PlaceButton) override {}
    void resetClearButtonColour() override {}
    bool caretTimerEnabled() const override { return timer; }
    void setCaretTimerEnabled(bool e) override { timer = e; }
    void hideGradingMark(int) override {}
    void writeCommand() override {}
    bool itemListVisible() const override { return false; }

    ScriptedDialogs fakeDialogs;
    QImage image;
    CanvasScale scale;
    std::optional<PainterCanvas> canvasObject;
    bool timer = true;
};

// PendingSymbol must be set before InsertSymbol, which writes it at the cursor.
void write(AnswerEditor &ed, const QString &symbol)
{
    ed.PendingSymbol = symbol;
    ed.InsertSymbol();
}

// 49 symbols: fractions, exponents and normal symbols mixed.
void fill(AnswerEditor &ed)
{
    // Whole rounds of eight symbols are written until at least 45 cells stand; the loop below then
    // pads with "a" up to 49.
    for (int i = 0; ed.active().CellCount < 45; ++i) {
        write(ed, u"2"_s);
        ed.ToggleExponent();
        write(ed, u"3"_s);
        ed.ToggleExponent();
        write(ed, u"×"_s);
        ed.SetDenominatorPlace();
        write(ed, u"√"_s);
        write(ed, u"5"_s);
        ed.SetNumeratorPlace();
        write(ed, u"x"_s);
        ed.SetNormalPlace();
        write(ed, u"+"_s);
    }
    while (ed.active().CellCount < 49)
        write(ed, u"a"_s);
}

void BM_InsertSymbolOnFullAnswer(benchmark::State &state)
{
    ImageHost host;
    AnswerEditor ed(EditorVariant::Peskar, host);
    // The page and its last field are set before InitAnswerFields so that it works on them.
    ed.CurrentPage = 3;
    ed.page().LastField = 0;
    ed.InitAnswerFields();
    ed.BlinkEnabled = true;
    fill(ed);
    // Write inside the answer, so the whole row moves and is laid out again.
    ed.Cursor[0] = 20;
    // Only the insertion is timed; the untimed deletion brings the answer back to 49 cells, so
    // each iteration inserts into the same full answer.
    for (auto _ : state) {
        write(ed, u"7"_s);
        state.PauseTiming();
        ed.DeleteSymbol();
        state.ResumeTiming();
    }
    // A wrong length means the runs did not all time the same edit.
    if (ed.active().CellCount != 49)
        state.SkipWithError("the answer did not keep its length");
}
BENCHMARK(BM_InsertSymbolOnFullAnswer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

TESMAL_GUI_BENCHMARK_MAIN()
