// Any bytes into the RTF reader: it must end, within its limits, without a
// memory error or undefined behaviour.

#include "explain/rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Small limits, so that the limits themselves are reached.
    tesmal::RtfReadOptions options;
    options.maxGroupDepth = 40;
    options.maxPictureBytes = 4096;
    options.maxTotalPictureBytes = 8192;
    options.maxPicturePixels = 256 * 256;
    options.unsmoothedColour = QColor(0x80, 0, 0);
    QTextDocument doc;
    tesmal::readRtf(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), doc, options);
    return 0;
}
