/*
 * Builds an editor on a FakeEditorHost and drives it by script. The constructor gives each listed
 * size to one field in order, makes the first field current, lays the fields out and turns
 * blinking on. run then maps each token to one editor command. The accessors read the caret and
 * cells of whichever field is current.
 */
#pragma once

#include "editor/answereditor.h"
#include "editor/testing/fakeeditorhost.h"

#include <QStringList>

namespace tesmal {

// An editor on fake windows, driven by a script of symbols and commands:
// "分母", "分子", "普通", "指数", "消", "全消", "←", "→", "↑", "↓"; any other
// token is written as a symbol.
template <class Editor = AnswerEditor>
struct EditorRig
{
    explicit EditorRig(QList<QSize> canvases, EditorVariant variant = EditorVariant::Peskar)
        : editor(variant, host)
    {
        // The list may not be longer than kFieldCount, since host.sizes is a fixed array.
        for (int i = 0; i < canvases.size(); ++i)
            host.sizes[i] = canvases[i];
        editor.CurrentPage = 3;
        editor.page().LastField = static_cast<decltype(editor.page().LastField)>(canvases.size() - 1);
        editor.page().CurrentField = 0;
        // Runs after the sizes are copied, because the fields' geometry comes from host.sizes.
        editor.InitAnswerFields();
        editor.BlinkEnabled = true;
        host.onClick = [this](int field) { editor.SelectAnswerField(field); };
    }

    void run(const QStringList &script)
    {
        for (const QString &token : script) {
            if (token == u"分母")
                editor.SetDenominatorPlace();
            else if (token == u"分子")
                editor.SetNumeratorPlace();
            else if (token == u"普通")
                editor.SetNormalPlace();
            else if (token == u"指数")
                editor.ToggleExponent();
            else if (token == u"消")
                editor.DeleteSymbol();
            else if (token == u"全消")
                editor.ClearAnswer();
            else if (token == u"←")
                editor.CaretLeft();
            else if (token == u"→")
                editor.CaretRight();
            else if (token == u"↑")
                editor.CaretUp();
            else if (token == u"↓")
                editor.CaretDown();
            else {
                // InsertSymbol reads PendingSymbol, so it is set first.
                editor.PendingSymbol = token;
                editor.InsertSymbol();
            }
        }
    }

    int cursor() const { return editor.Cursor[editor.currentField()]; }
    const auto &cell(int k) const { return editor.active().Cells[k]; }
    int count() const { return editor.active().CellCount; }

    // Declared before editor so it is constructed first; the editor is built with a reference to
    // it.
    FakeEditorHost host;
    Editor editor;
};

inline const QSize kWideCanvas{3012, 855};

} // namespace tesmal
