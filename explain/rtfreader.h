#pragma once

#include <QByteArrayView>
#include <QColor>

#include <optional>

class QTextDocument;

namespace tesmal {

// Limits that keep a hostile or broken document from taking the machine.
struct RtfReadOptions
{
    // Documents over either bound are refused before anything is built: no
    // explanation comes near them, and building them would freeze the window.
    qsizetype maxDocumentBytes = 64 * 1024 * 1024;
    // Paragraph, cell and row ends together.
    qsizetype maxBlocks = 1'000'000;
    // Groups nested deeper than this are read as part of the deepest one.
    int maxGroupDepth = 256;
    // Encoded bytes kept for one picture, and for all pictures together;
    // a picture over either limit is shown as a placeholder.
    qsizetype maxPictureBytes = 16 * 1024 * 1024;
    qsizetype maxTotalPictureBytes = 64 * 1024 * 1024;
    // Decoded pictures larger than this many pixels are not decoded, nor any
    // picture once the document's pictures together would pass the total.
    qint64 maxPicturePixels = 4096 * 4096;
    qint64 maxTotalPicturePixels = 64'000'000;
    // Text in this colour is drawn without smoothing, so that each of its
    // pixels shows exactly this colour (link words are found by their pixels).
    std::optional<QColor> unsmoothedColour;
};

// Reads an RTF document into `doc`, replacing what it held.
//
// The text keeps its exact colours (link words are found by colour), weight,
// slant, underline, strike-out, sizes, faces and paragraph layout; tables
// become QTextTables (nested ones inside their cells), PNG and JPEG pictures
// become images held in the document's resources, other pictures a plain
// placeholder, and footnotes follow the text, numbered. Japanese text is
// decoded from the font's code page (CP932 for \fcharset128, also UTF-8 and
// Mac Japanese).
//
// One pass over the bytes with an explicit group stack, no token tree; only
// nested tables are placed recursively, at most 16 deep. Broken input (unbalanced braces, a cut-off file, bad hex,
// bytes outside the code page) never stops the reader: what can be shown is
// shown. Nothing embedded is run and nothing outside `data` is opened.
//
// Returns false, leaving `doc` empty, when `data` is not RTF at all or is
// over the bounds of `options`.
bool readRtf(QByteArrayView data, QTextDocument &doc, const RtfReadOptions &options = {});

} // namespace tesmal
