/*
 * Builds the answer-field canvases of one page window and routes their input to the shared editor.
 * Each added canvas gets an index equal to its place in the list, and its signals are forwarded
 * with that index: clicks and keyboard choices go to the page's click callback, while typed
 * characters, released command keys and focus go to the editor. The set also answers per-field
 * questions for the editor's host, doing nothing or returning an empty value when the page or
 * index is not its own. An event filter on each canvas passes the Shift and Ctrl state to the
 * editor before the canvas handles the key.
 */
#include "editor/answerfieldset.h"

#include "base/twips.h"

#include <QKeyEvent>

namespace tesmal {

AnswerFieldSet::AnswerFieldSet(int page, QWidget *window, AnswerEditor &editor, std::function<void(int)> click)
    : QObject(window), page_(page), window_(window), editor_(editor), click_(std::move(click))
{
}

AnswerCanvasWidget *AnswerFieldSet::add(QRect twips)
{
    // The index is taken before the appends below, so it matches the canvas's place in canvases_
    // and twips_ for the life of the set.
    const int i = static_cast<int>(canvases_.size());
    auto *canvas = new AnswerCanvasWidget(i, window_);
    canvas->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    canvas->installEventFilter(this);
    connect(canvas, &AnswerCanvasWidget::clicked, this, [this, i] { click_(i); });
    connect(canvas, &AnswerCanvasWidget::chosenByKeyboard, this, [this, i] { click_(i); });
    connect(canvas, &AnswerCanvasWidget::characterTyped, this, [this, i](int code) { editor_.KeyPress(i, code); });
    connect(canvas, &AnswerCanvasWidget::commandKeyReleased, this, [this, i](int key) { editor_.KeyUp(i, key); });
    connect(canvas, &AnswerCanvasWidget::gotFocus, this, [this, i] { editor_.FieldGotFocus(i); });
    canvas->setSpokenSource(
        [this, i] {
            // Reads this set's own page, not the editor's current page; the caret position comes
            // from Cursor, which is kept per field index only.
            const auto &f = editor_.Fields[page_][i];
            return spokenAnswer<std::int32_t>(std::span(f.Cells.data(), std::size_t(f.CellCount)));
        },
        [this, i] { return int(editor_.Cursor[i]); });
    canvases_ << canvas;
    twips_ << twips;
    return canvas;
}

int AnswerFieldSet::indexOf(QObject *object) const
{
    for (int i = 0; i < canvases_.size(); ++i) {
        if (canvases_[i] == object)
            return i;
    }
    return -1;
}

bool AnswerFieldSet::fieldVisible(int page, int field) const
{
    return holds(page, field) && canvases_[field]->isVisible();
}

void AnswerFieldSet::focusField(int page, int field)
{
    if (fieldVisible(page, field))
        canvases_[field]->setFocus(Qt::OtherFocusReason);
}

QSize AnswerFieldSet::canvasSizeTwips(int page, int field) const
{
    return holds(page, field) ? twips_[field].size() : QSize();
}

void AnswerFieldSet::setCanvasScale(int page, int field, const CanvasScale &scale)
{
    if (holds(page, field))
        canvases_[field]->setScale(scale);
}

AnswerCanvas *AnswerFieldSet::canvas(int page, int field)
{
    return holds(page, field) ? canvases_[field] : nullptr;
}

bool AnswerFieldSet::eventFilter(QObject *watched, QEvent *event)
{
    // The page sees every key before its fields and keeps the modifiers.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        editor_.PageKeyEvent(key->modifiers().testFlag(Qt::ShiftModifier),
                             key->modifiers().testFlag(Qt::ControlModifier));
    }
    // The base filter lets the event go on, so the canvas still receives the key after the
    // modifiers are recorded.
    return QObject::eventFilter(watched, event);
}

} // namespace tesmal
