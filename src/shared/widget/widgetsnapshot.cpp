#include "shared/widget/widgetsnapshot.h"

#include "platform/appgroup.h"
#include "shared/widget/widgetsnapshotfileerror.h"
#include "shared/widget/widgetsnapshotjson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString fileName = QStringLiteral("widget-snapshot.json");

} // namespace

QDateTime WidgetSnapshot::distantPast() {
    // The start of year 1 as the reference platform counts it, two days before the proleptic Gregorian one.
    return QDateTime::fromSecsSinceEpoch(-62135769600, Qt::UTC);
}

const WidgetSnapshot& WidgetSnapshot::empty() {
    static const WidgetSnapshot snapshot = [] {
        WidgetSnapshot s;
        s.generatedAt = distantPast();
        s.baseCurrency = QStringLiteral("USD");
        return s;
    }();
    return snapshot;
}

std::optional<QString> WidgetSnapshot::fileURL() {
    const QString container = AppGroup::containerPath();
    if (container.isEmpty() || QDir::isRelativePath(container))
        return std::nullopt;
    return QDir(container).filePath(fileName);
}

void WidgetSnapshot::write(const WidgetSnapshot& snapshot, const std::optional<QString>& filePath) {
    using Reason = WidgetSnapshotFileError::Reason;
    if (!filePath)
        throw WidgetSnapshotFileError(Reason::noContainer);
    const std::string bytes = encodedWidgetSnapshot(snapshot);
    if (!QDir().mkpath(QFileInfo(*filePath).absolutePath()))
        throw WidgetSnapshotFileError(Reason::folderNotCreated);
    // A rename replaces the file whole. Unlike QSaveFile this does not force the bytes to disk: the file is
    // rebuilt at every start and after every batch, and a sync per sale held up the main thread longer than
    // the rest of a webhook's way through the core.
    QTemporaryFile file(*filePath + QStringLiteral(".XXXXXX"));
    if (!file.open() ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.flush())
        throw WidgetSnapshotFileError(Reason::notWritten);
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(*filePath).constData()) != 0)
        throw WidgetSnapshotFileError(Reason::notWritten);
    file.setAutoRemove(false);
}

std::optional<WidgetSnapshot> WidgetSnapshot::read(const QString& filePath) {
    // Whatever sits at the path is outside input: opening a FIFO would block until a writer came, and every
    // later reload would queue behind it. Open without blocking and go on only with a regular file.
    const int fd = ::open(QFile::encodeName(filePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return std::nullopt;
    // The size is checked on what is read, not on what the folder says: the file may be replaced meanwhile.
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes)
        return std::nullopt;
    return decodedWidgetSnapshot(bytes);
}

WidgetSnapshot WidgetSnapshot::readOrEmpty(const std::optional<QString>& filePath) {
    if (!filePath)
        return empty();
    return read(*filePath).value_or(empty());
}
