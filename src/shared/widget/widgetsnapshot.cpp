#include "shared/widget/widgetsnapshot.h"

#include "platform/appgroup.h"
#include "platform/privatefiles.h"
#include "shared/widget/widgetsnapshotfileerror.h"
#include "shared/widget/widgetsnapshotjson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString fileName = QStringLiteral("widget-snapshot.json");

bool writeWhole(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        done += static_cast<size_t>(step);
    }
    return true;
}

// Puts the file `written` at `target` in one step, as readers must see it. A rename over a file makes ext4
// write the new bytes out first, which held up the caller for a few hundred microseconds and at times for
// milliseconds; swapping the two names does not, and the old file goes after. Only a regular file is
// swapped away: anything else at the target stays where it is.
bool replaceWhole(const QByteArray& written, const QByteArray& target) {
    struct stat status {};
    if (::lstat(target.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::renameat2(AT_FDCWD, written.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
        ::unlink(written.constData());
        return true;
    }
    return std::rename(written.constData(), target.constData()) == 0;
}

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
    // A rename replaces the file whole. Unlike QSaveFile this does not force the bytes to disk: the file is
    // rebuilt at every start and after every batch, and a sync per sale held up the main thread longer than
    // the rest of a webhook's way through the core. The one writer is this process, so a name of its own
    // serves for the bytes on their way; the folder is made only when it is missing.
    const QByteArray target = QFile::encodeName(*filePath);
    const QByteArray written = target + '.' + QByteArray::number(::getpid()) + ".tmp";
    const auto openWritten = [&] {
        return ::open(written.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    };
    int fd = openWritten();
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        if (!PrivateFiles::makeFolder(QFileInfo(*filePath).absolutePath()))
            throw WidgetSnapshotFileError(Reason::folderNotCreated);
        fd = openWritten();
    }
    if (fd < 0)
        throw WidgetSnapshotFileError(Reason::notWritten);
    const bool complete = writeWhole(fd, bytes);
    if (::close(fd) != 0 || !complete || !replaceWhole(written, target)) {
        ::unlink(written.constData());
        throw WidgetSnapshotFileError(Reason::notWritten);
    }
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
