#include "shared/widget/widgetdisplaymodel.h"
#include "shared/widget/widgetsnapshotjson.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The snapshot file is outside input to the widget program. Whatever decodes must give a display model for
// all apps and for each app, and must come back unchanged from its own encoding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto snapshot = decodedWidgetSnapshot(bytes);
    if (!snapshot)
        return 0;
    WidgetDisplayModel all(*snapshot, std::nullopt);
    for (const WidgetSnapshot::AppEntry& app : snapshot->apps)
        WidgetDisplayModel one(*snapshot, app.id);
    const auto again = decodedWidgetSnapshot(QByteArray::fromStdString(encodedWidgetSnapshot(*snapshot)));
    if (!again || !(*again == *snapshot))
        std::abort();
    return 0;
}
