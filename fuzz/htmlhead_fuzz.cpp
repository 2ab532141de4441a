#include "wizard/htmlheadparser.h"

#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>

// A fetched store page or website: the scanner must end on any text, unclosed tags included (libFuzzer's
// timeout catches a scan that is not linear), and the attribute and entity readers with it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QUrl base(QStringLiteral("https://example.com/apps/pennyloft/"));
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const HTMLHeadParser head(html, base);
    parseTagAttributes(html);
    decodeHTMLEntities(html);
    return 0;
}
