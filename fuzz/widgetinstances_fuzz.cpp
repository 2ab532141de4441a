#include "widgets/widgetinstancefile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The widget program's list of widgets is a file anyone with the account can edit. Whatever it reads must be
// written back and read again unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("widgets.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const std::optional<QList<WidgetInstance>> instances = WidgetInstanceFile::read(path);
    if (!instances)
        return 0;
    if (!WidgetInstanceFile::write(*instances, path))
        std::abort();
    const std::optional<QList<WidgetInstance>> again = WidgetInstanceFile::read(path);
    if (!again || *again != *instances)
        std::abort();
    return 0;
}
