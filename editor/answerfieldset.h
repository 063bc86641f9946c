#pragma once

#include "editor/answercanvaswidget.h"
#include "editor/answereditor.h"

#include <QList>
#include <QObject>
#include <QRect>

#include <functional>

namespace tesmal {

// The answer fields of one page window: canvases placed by their twips,
// their keys and focus wired to the editor, the page seeing every key first
// for the modifiers. Answers the field questions of the editor's host.
class AnswerFieldSet final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnswerFieldSet)

public:
    // `click` is the page's own handling of a click on field i.
    AnswerFieldSet(int page, QWidget *window, AnswerEditor &editor, std::function<void(int)> click);

    AnswerCanvasWidget *add(QRect twips);

    int size() const { return static_cast<int>(canvases_.size()); }
    AnswerCanvasWidget *at(int field) const { return canvases_.value(field); }
    const QList<AnswerCanvasWidget *> &canvases() const { return canvases_; }
    QRect twips(int field) const { return twips_.value(field); }
    int indexOf(QObject *object) const;

    bool fieldVisible(int page, int field) const;
    void focusField(int page, int field);
    QSize canvasSizeTwips(int page, int field) const;
    void setCanvasScale(int page, int field, const CanvasScale &scale);
    AnswerCanvas *canvas(int page, int field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool holds(int page, int field) const { return page == page_ && field >= 0 && field < canvases_.size(); }

    int page_;
    QWidget *window_;
    AnswerEditor &editor_;
    std::function<void(int)> click_;
    QList<AnswerCanvasWidget *> canvases_;
    QList<QRect> twips_;
};

} // namespace tesmal
