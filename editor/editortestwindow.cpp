/*
 * Builds a bench window that is both the editor's host and the owner of its buttons. The given
 * twips rectangles become answer fields of page 3. A row of place, exponent, delete and clear
 * buttons goes 300 twips below the lowest field, with a row of arrow buttons under it, each button
 * calling the editor directly. The ButtonEditorPanel member serves as the host's panel: it finds
 * those buttons by name under this window, and through setTick its timer blinks this editor's
 * caret. A click on a field selects it in the editor, and writeCommand only counts calls.
 */
#include "editor/editortestwindow.h"

#include "base/formkit.h"
#include "base/twips.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace tesmal {

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kPage = 3;
} // namespace

// Members are built in declaration order, so panel_ and editor_ exist before fields_ takes a
// reference to editor_.
EditorTestWindow::EditorTestWindow(Dialogs &dialogs, QList<QRect> fields, QString programFolder,
                                   EditorVariant variant, QWidget *parent)
    : QWidget(parent), dialogs_(dialogs), panel_(this, std::move(programFolder)),
      editor_(variant, *this), fields_(kPage, this, editor_, [this](int i) { clickField(i); })
{
    setObjectName(u"EditorTestWindow"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // bottom becomes the largest QRect::bottom() of the fields; for QRect(600, 2400, 3555, 855)
    // that is 3254, so the button row starts at 3554.
    int bottom = 0;
    for (const QRect &twips : fields) {
        fields_.add(twips);
        bottom = qMax(bottom, twips.bottom());
    }

    const int row = bottom + 300;
    // Column c sits at 240 + c*1000 twips, 900 wide and 450 high; column 2, for example, starts at
    // 2240.
    auto place = [&](const char *name, const char16_t *caption, int column, auto operation, int top) {
        QPushButton *b = addButton(name, QString::fromUtf16(caption), QRect(240 + column * 1000, top, 900, 450));
        connect(b, &QPushButton::clicked, this, operation);
        return b;
    };
    place("Command39", kNormalCaption, 0, [this] { editor_.SetNormalPlace(); }, row);
    // On screen the numerator comes second and the denominator third, while the names Command41
    // and Command40 follow the panel's mapping of places to buttons.
    place("Command41", kNumeratorCaption, 1, [this] { editor_.SetNumeratorPlace(); }, row);
    place("Command40", kDenominatorCaption, 2, [this] { editor_.SetDenominatorPlace(); }, row);
    // The exponent button gets no caption, because the panel's showExponentPicture sets its
    // picture from the program folder.
    QPushButton *exponent = addButton("Command42", QString(), QRect(240 + 3 * 1000, row, 900, 450));
    connect(exponent, &QPushButton::clicked, this, [this] { editor_.ToggleExponent(); });
    place("Command45", kDeleteCaption, 4, [this] { editor_.DeleteSymbol(); }, row);
    QPushButton *clear = addButton("Command46", QString::fromUtf16(kClearCaption), QRect(240 + 5 * 1000, row, 900, 450));
    // Clear turns its button light orange before clearing; the panel's resetClearButtonColour
    // turns it grey again.
    connect(clear, &QPushButton::clicked, this, [this, clear] {
        setButtonColour(clear, kLightOrange);
        editor_.ClearAnswer();
    });
    const int arrows = row + 600;
    place("Command54", kCaretLeftCaption, 0, [this] { editor_.CaretLeft(); }, arrows);
    place("Command55", kCaretRightCaption, 1, [this] { editor_.CaretRight(); }, arrows);
    place("Command53", kCaretUpCaption, 2, [this] { editor_.CaretUp(); }, arrows);
    place("Command56", kCaretDownCaption, 3, [this] { editor_.CaretDown(); }, arrows);
    // The place and clear buttons start grey, the colour highlightPlaceButton and
    // resetClearButtonColour leave unselected buttons in.
    for (const char *name : {"Command39", "Command40", "Command41", "Command46"})
        setButtonColour(button(name), kGrey);

    // The height is the arrow row's top plus 900 twips, which leaves 450 twips below the 450-high
    // arrow buttons.
    resize(twipsToPixels(9435), twipsToPixels(arrows + 900));

    panel_.setTick([this] { editor_.BlinkCaret(); });
    // The timer runs from construction, and because the tick is set it blinks this editor although
    // setEditor is never called.
    panel_.setCaretTimerEnabled(true);
}

EditorTestWindow::~EditorTestWindow()
{
    panel_.setCaretTimerEnabled(false);
}

QPushButton *EditorTestWindow::addButton(const char *name, const QString &caption, QRect twips)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // NoFocus keeps the keyboard focus where it was, on the answer field, when a button is
    // clicked.
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return b;
}

QPushButton *EditorTestWindow::button(const char *name) const
{
    return findChild<QPushButton *>(QString::fromLatin1(name));
}

void EditorTestWindow::openPage()
{
    // Blinking stays off from the layout until the canvases below have been cleared.
    editor_.BlinkEnabled = false;
    editor_.CurrentPage = kPage;
    // LastField is an index, so three fields give LastField 2.
    editor_.page().LastField = fields_.size() - 1;
    editor_.page().CurrentField = 0;
    editor_.InitAnswerFields();
    for (AnswerCanvasWidget *canvas : fields_.canvases())
        canvas->clear();
    editor_.BlinkEnabled = true;
}

bool EditorTestWindow::pageVisible(int page) const
{
    // Only page 3, and only while the window is visible; any other page the editor asks about
    // counts as hidden.
    return page == kPage && isVisible();
}

void EditorTestWindow::clickField(int field)
{
    editor_.SelectAnswerField(field);
}

} // namespace tesmal
