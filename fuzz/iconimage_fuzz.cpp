#include "wizard/iconimage.h"

#include <QGuiApplication>
#include <QImageReader>

#include <cstddef>
#include <cstdint>

// Icon bytes fetched by the wizard or dropped by the user: thumbnails and the colour sample on any bytes,
// with the image reader's allocation limit the application sets.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    QImageReader::setAllocationLimit(128);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!isReadableImage(bytes))
        return 0;
    downscaledPNG(bytes, 64);
    dominantColorHex(bytes);
    return 0;
}
