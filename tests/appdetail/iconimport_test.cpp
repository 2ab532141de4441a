/*
 * Runs icon imports through the header model that AppDetailModel hands out. A file URL goes in,
 * iconImportFinished reports success or refusal, and the app's stored iconData shows what was
 * kept. The result may come later, so a QSignalSpy has to exist before importIcon is called.
 * Refused files must leave the stored icon alone, an accepted picture is scaled down and stored as
 * PNG, and a result that arrives after the screen has moved to another app is kept for neither.
 */
#include "appdetail/appdetailmodel.h"

#include "appdetail/appheadermodel.h"
#include "appdetailfixture.h"
#include "model/storecontext.h"
#include "platform/uuidtext.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A PNG header that declares a size without the pixels to match.
QByteArray declaredPNG(quint32 width, quint32 height) {
    QByteArray png = encoded(QImage(1, 1, QImage::Format_RGB32), "PNG");
    // A PNG keeps its width in bytes 16 to 19 and its height in bytes 20 to 23, highest byte
    // first. 60000 is 0xEA60, so the four bytes become 00 00 EA 60.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char((width >> (24 - 8 * i)) & 0xFF);
        png[20 + i] = char((height >> (24 - 8 * i)) & 0xFF);
    }
    return png;
}

// The file is closed as it goes out of scope, so its bytes are on disk before the caller uses the
// path. A failed open is an EXPECT because ASSERT cannot be used in a function that returns a
// value.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(IconImport, RefusedFilesLeaveTheIconAsItWas) {
    AppDetailFixture fixture;
    TrackedApp app = fixture.addApp("Kite");
    app.iconData = QByteArray("previous");
    fixture.context().update(app);
    AppDetailModel detail;
    detail.setAppModel(fixture.model.get());
    detail.setAppIDText(uuidText(app.id));
    AppHeaderModel& header = *detail.header();

    QTemporaryDir dir;
    QImage square(64, 64, QImage::Format_RGB32);
    square.fill(Qt::red);
    const QByteArray png = encoded(square, "PNG");
    const QString fifo = dir.filePath("pipe.png");
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. An
    // import that hung on it would fail at the ten-second wait below.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QByteArray large = png;
    // The zeros follow a complete PNG, so the picture itself is still valid and the file is merely
    // too big.
    large.append(QByteArray(11 * 1024 * 1024, '\0'));
    const struct {
        const char* name;
        QString path;
    } refused[] = {
        {"a FIFO", fifo},
        {"an 11 MB file", write(dir, "large.png", large)},
        {"an SVG named .png",
         write(dir, "vector.png", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>")},
        {"a truncated PNG", write(dir, "truncated.png", png.left(png.size() / 2))},
        {"a PNG of 60000 × 60000", write(dir, "huge.png", declaredPNG(60000, 60000))},
        {"no file", dir.filePath("missing.png")},
    };
    for (const auto& file : refused) {
        // A new spy for each file, so that first() is this file's result and not an earlier one's.
        QSignalSpy finished(&header, &AppHeaderModel::iconImportFinished);
        header.importIcon(QUrl::fromLocalFile(file.path));
        // A refusal the reader finds at once may already have come back.
        if (finished.isEmpty()) {
            EXPECT_TRUE(header.importingIcon()) << file.name;
            ASSERT_TRUE(finished.wait(10'000)) << file.name;
        }
        EXPECT_FALSE(finished.first().first().toBool()) << file.name;
        EXPECT_FALSE(header.importingIcon()) << file.name;
        EXPECT_EQ(fixture.context().app(app.id)->iconData, QByteArray("previous")) << file.name;
    }

    // A large photo becomes a PNG of at most 512 pixels a side.
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor("#0A84FF"));
    QSignalSpy finished(&header, &AppHeaderModel::iconImportFinished);
    header.importIcon(QUrl::fromLocalFile(write(dir, "photo.jpg", encoded(photo, "JPEG"))));
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_TRUE(finished.first().first().toBool());
    const QByteArray stored = fixture.context().app(app.id)->iconData.value_or(QByteArray());
    EXPECT_TRUE(stored.startsWith("\x89PNG"));
    const QImage thumbnail = QImage::fromData(stored, "PNG");
    EXPECT_EQ(thumbnail.size(), QSize(512, 384));
}

TEST(IconImport, AResultForAnotherAppIsDropped) {
    AppDetailFixture fixture;
    const TrackedApp first = fixture.addApp("Kite");
    const TrackedApp second = fixture.addApp("Loom");
    AppDetailModel detail;
    detail.setAppModel(fixture.model.get());
    detail.setAppIDText(uuidText(first.id));
    QTemporaryDir dir;
    QImage square(32, 32, QImage::Format_RGB32);
    square.fill(Qt::green);
    QSignalSpy finished(detail.header(), &AppHeaderModel::iconImportFinished);
    detail.header()->importIcon(QUrl::fromLocalFile(write(dir, "icon.png", encoded(square, "PNG"))));
    detail.setAppIDText(uuidText(second.id)); // the screen moves on before the file is read
    AppDetailFixture::settle();
    // The signal may already have arrived while settling. Waiting then would time out, because
    // wait() returns true only for a further signal.
    ASSERT_TRUE(finished.size() == 1 || finished.wait(10'000));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_FALSE(fixture.context().app(first.id)->iconData);
    EXPECT_FALSE(fixture.context().app(second.id)->iconData);
}
