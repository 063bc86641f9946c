#include "explain/linkword.h"

#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

int textColour(const QTextCharFormat &format)
{
    // Text without a colour of its own shows in the view's black.
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return 0;
    return packedColour(format.foreground().color());
}

bool isBlank(QChar ch)
{
    return ch == u' ' || ch == u'\u3000';
}

} // namespace

int colourAtCaret(QTextDocument &doc, int position)
{
    position = qBound(0, position, doc.characterCount() - 1);
    if (position == 0)
        return 0;
    // Qt's cursor reports the character after a paragraph start; the break
    // before it carries its own format as the next block's character format.
    const QTextBlock block = doc.findBlock(position);
    if (block.position() == position)
        return textColour(block.charFormat());
    QTextCursor cursor(&doc);
    cursor.setPosition(position);
    return textColour(cursor.charFormat());
}

int selectionColour(QTextDocument &doc, int start, int end)
{
    int colour = -1;
    bool first = true;
    for (QTextBlock block = doc.findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            const int c = textColour(fragment.charFormat());
            if (first) {
                colour = c;
                first = false;
            } else if (c != colour) {
                return -1;
            }
        }
    }
    return colour;
}

std::optional<LinkWord> FindLinkWord(QTextDocument &doc, int selectionStart, int selectionEnd, LinkScan scan)
{
    const bool dragged = selectionEnd > selectionStart;
    const int clicked = dragged ? selectionColour(doc, selectionStart, selectionEnd)
                                : colourAtCaret(doc, selectionStart);
    if (clicked != kLinkColour)
        return std::nullopt;

    // A drag that begins on a word's first character has a caret whose C(p)
    // is the text before the word; the scan starts after that character,
    // which is known to be in the link colour.
    const int p = dragged ? selectionStart + 1 : selectionStart;

    // Back to the start of the word: at most 20 steps, down to the first
    // character of the document, and not past a blank.
    int s = p;
    for (int step = 0; step < kMaxLinkWordLength; ++step) {
        if (s < 1)
            break;
        --s;
        if (isBlank(doc.characterAt(s))) {
            ++s;
            break;
        }
        if (colourAtCaret(doc, s) != kLinkColour)
            break;
    }

    int length = 0;
    for (int j = 1; j <= kMaxLinkWordLength; ++j) {
        if (colourAtCaret(doc, s + j) != kLinkColour) {
            length = j - 1;
            if (scan == LinkScan::FirstWindow && j == 1)
                continue;
            break;
        }
    }

    QTextCursor word(&doc);
    word.setPosition(qBound(0, s, doc.characterCount() - 1));
    word.setPosition(qBound(0, s + length, doc.characterCount() - 1), QTextCursor::KeepAnchor);
    return LinkWord{s, length, word.selectedText() + u".rtf"_s};
}

namespace {

// The link runs of one paragraph, in order.
QList<LinkWordSpan> linkRunsOf(const QTextBlock &block)
{
    QList<LinkWordSpan> runs;
    // A plain flag beside the span: GCC's release build warns of an
    // optional's payload here.
    LinkWordSpan open;
    bool isOpen = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const bool link = textColour(format) == kLinkColour && !format.isImageFormat();
        const QString text = fragment.text();
        for (int i = 0; i < text.size(); ++i) {
            const int at = fragment.position() + i;
            if (link && !isBlank(text[i])) {
                if (!isOpen)
                    open = LinkWordSpan{at, at};
                isOpen = true;
                open.end = at + 1;
            } else if (isOpen) {
                runs << open;
                isOpen = false;
            }
        }
    }
    if (isOpen)
        runs << open;
    return runs;
}

} // namespace

std::optional<LinkWordSpan> nextLinkWord(QTextDocument &doc, int position, bool forward)
{
    QTextBlock block = doc.findBlock(qBound(0, position, doc.characterCount() - 1));
    for (; block.isValid(); block = forward ? block.next() : block.previous()) {
        const QList<LinkWordSpan> runs = linkRunsOf(block);
        if (forward) {
            for (const LinkWordSpan &run : runs)
                if (run.start >= position)
                    return run;
        } else {
            for (auto it = runs.crbegin(); it != runs.crend(); ++it)
                if (it->end <= position)
                    return *it;
        }
    }
    return std::nullopt;
}

int probePixel(double twipValue, double twipsPerPixel)
{
    // The default rounding mode sends halves to the even neighbour.
    return int(std::nearbyint(twipValue / twipsPerPixel));
}

bool linkPixelsAround(const std::function<int(int x, int y)> &pixelAt, int px, int py, int reference)
{
    const auto hits = [&](int x, int y) {
        const int value = pixelAt(x, y);
        return value >= 0 && reference - 8 <= value && value <= reference + 8;
    };
    bool across = false;
    for (int dx = -20; dx <= 20 && !across; ++dx)
        across = hits(px + dx, py);
    if (!across)
        return false;
    for (int dy = 0; dy <= 20; ++dy)
        if (hits(px, py + dy))
            return true;
    return false;
}

} // namespace tesmal
