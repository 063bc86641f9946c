#pragma once

#include "editor/answerfieldset.h"
#include "editor/answereditor.h"
#include "editor/buttonpanel.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QTimer;

namespace tesmal {

// A bench for the answer editor before the program's own windows exist:
// answer fields placed in twips, the place, delete and clear buttons, the
// arrow buttons and the caret timer, wired to one editor.
class EditorTestWindow final : public QWidget, public EditorHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditorTestWindow)

public:
    // `fields` are left, top, width, height in twips; `programFolder` holds
    // the exponent button's pictures.
    EditorTestWindow(Dialogs &dialogs, QList<QRect> fields, QString programFolder,
                     EditorVariant variant = EditorVariant::Peskar, QWidget *parent = nullptr);
    ~EditorTestWindow() override;

    AnswerEditor &editor() { return editor_; }
    AnswerCanvasWidget *canvasWidget(int field) const { return fields_.at(field); }
    QPushButton *button(const char *name) const;
    QTimer *caretTimer() const { return panel_.timer(); }
    int writeCommands() const { return writeCommands_; }

    // Lays out the fields and shows the page as a page opening does.
    void openPage();

    // EditorHost
    Dialogs &dialogs() override { return dialogs_; }
    bool pageVisible(int page) const override;
    bool fieldVisible(int page, int field) const override { return fields_.fieldVisible(page, field); }
    void focusField(int page, int field) override { fields_.focusField(page, field); }
    QSize canvasSizeTwips(int page, int field) const override { return fields_.canvasSizeTwips(page, field); }
    void setCanvasScale(int page, int field, const CanvasScale &scale) override
    {
        fields_.setCanvasScale(page, field, scale);
    }
    AnswerCanvas *canvas(int page, int field) override { return fields_.canvas(page, field); }
    void clickField(int field) override;
    EditorPanel &panel() override { return panel_; }
    void hideGradingMark(int) override {}
    void writeCommand() override { ++writeCommands_; }
    bool itemListVisible() const override { return false; }

private:
    QPushButton *addButton(const char *name, const QString &caption, QRect twips);

    Dialogs &dialogs_;
    ButtonEditorPanel panel_;
    AnswerEditor editor_;
    AnswerFieldSet fields_;
    int writeCommands_ = 0;
};

} // namespace tesmal
