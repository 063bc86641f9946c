#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QTextDocument;

namespace tesmal {

// Colours compared as numbers are packed 0x00BBGGRR, red in the low byte.
constexpr int packedColour(int red, int green, int blue)
{
    return red | (green << 8) | (blue << 16);
}
inline int packedColour(const QColor &colour)
{
    return packedColour(colour.red(), colour.green(), colour.blue());
}

inline QColor colourFromPacked(int packed)
{
    return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}

// Link words are written in #800000.
inline constexpr int kLinkColour = packedColour(0x80, 0, 0);
inline constexpr int kMaxLinkWordLength = 20;

// C(p): the text colour of the character before caret position p. At the
// start of a paragraph that is the paragraph break before it; before the
// first character of the document there is none, and no colour (0).
int colourAtCaret(QTextDocument &doc, int position);

// The colour of the selection [start, end): the colour of its characters
// when they share one, -1 when they differ.
int selectionColour(QTextDocument &doc, int start, int end);

// Which window the click was in: the first explanation window accepts a
// word whose first character is not in the link colour, link windows don't.
enum class LinkScan { FirstWindow, LinkWindow };

struct LinkWord
{
    int start = 0;  // where the caret is left
    int length = 0; // 0 for a word of 20 or more characters
    QString name;   // the word followed by ".rtf"
};

// The link word under the caret (or the selection made by dragging); no value
// when the click was not on text in the link colour.
std::optional<LinkWord> FindLinkWord(QTextDocument &doc, int selectionStart, int selectionEnd, LinkScan scan);

// The next run of link-coloured characters, a word between blanks, after
// `position` (forward: starting at or after it) or before it (ending at or
// before it), as [start, end); no value when there is none that way.
struct LinkWordSpan
{
    int start = 0;
    int end = 0;
};
std::optional<LinkWordSpan> nextLinkWord(QTextDocument &doc, int position, bool forward);

// Pixel coordinates from twips, the halves going to the even neighbour.
int probePixel(double twipValue, double twipsPerPixel);

// The pointer test: some pixel of the row px-20..px+20 at py, and some pixel
// of the column py..py+20 at px, shows `reference` within 8 (compared as
// packed numbers). `pixelAt` answers a packed colour, or -1 when the pixel
// cannot be read (which never hits).
bool linkPixelsAround(const std::function<int(int x, int y)> &pixelAt, int px, int py, int reference);

} // namespace tesmal
