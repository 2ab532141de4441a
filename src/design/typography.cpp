#include "design/typography.h"

#include <QFontDatabase>
#include <QResource>

namespace {

// The desktop text styles the scale is built on, in points.
constexpr double largeTitleSize = 26;
constexpr double titleSize = 22;
constexpr double title2Size = 17;
constexpr double title3Size = 15;
constexpr double bodySize = 13;
constexpr double calloutSize = 12;
constexpr double subheadlineSize = 11;
constexpr double captionSize = 10;

} // namespace

void Typography::loadBundledFonts() {
    static const bool loaded = [] {
        for (const char* file :
             {":/fonts/Lato-Regular.ttf", ":/fonts/Lato-Medium.ttf", ":/fonts/Lato-Semibold.ttf",
              ":/fonts/Lato-Bold.ttf", ":/fonts/Lato-Heavy.ttf", ":/fonts/Lato-Black.ttf",
              ":/fonts/DejaVuSansMono.ttf", ":/fonts/DejaVuSansMono-Bold.ttf"}) {
            // From the resource's own bytes: given a path, the font database keeps a copy of each file for
            // the life of the process, and each face in use reads one more.
            const QResource resource(QString::fromLatin1(file));
            QFontDatabase::addApplicationFontFromData(
                resource.compressionAlgorithm() == QResource::NoCompression
                    ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                              qsizetype(resource.size()))
                    : resource.uncompressedData());
        }
        return true;
    }();
    Q_UNUSED(loaded);
}

QString Typography::family() {
    return QStringLiteral("Lato");
}

QFont Typography::font(double pointSize, QFont::Weight weight) {
    loadBundledFonts();
    QFont font(family());
    // Points as the layouts count them: one point is one device-independent pixel.
    font.setPixelSize(int(pointSize + 0.5));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont Typography::monospacedFont(double pointSize, QFont::Weight weight) {
    loadBundledFonts();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(int(pointSize + 0.5));
    // The family has two weights: anything from semibold up is its bold.
    font.setWeight(weight >= QFont::DemiBold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont Typography::hero() {
    return font(30, QFont::Bold);
}

QFont Typography::number() {
    return font(26, QFont::DemiBold);
}

QFont Typography::bodyNumber() {
    return font(bodySize, QFont::DemiBold);
}

QFont Typography::largeTitle() {
    return font(largeTitleSize, QFont::Bold);
}

QFont Typography::sectionTitle() {
    return font(title3Size, QFont::DemiBold);
}

QFont Typography::headline() {
    return font(bodySize, QFont::DemiBold);
}

QFont Typography::subheadline() {
    return font(subheadlineSize, QFont::Medium);
}

QFont Typography::body() {
    return font(bodySize, QFont::Normal);
}

QFont Typography::callout() {
    return font(calloutSize, QFont::Normal);
}

QFont Typography::calloutMonospaced() {
    return monospacedFont(calloutSize, QFont::Normal);
}

QFont Typography::caption() {
    return font(captionSize, QFont::Normal);
}

QFont Typography::captionMonospaced() {
    return monospacedFont(captionSize, QFont::Normal);
}

QFont Typography::title() {
    return font(titleSize, QFont::Normal);
}

QFont Typography::title2() {
    return font(title2Size, QFont::Normal);
}

QFont Typography::title3() {
    return font(title3Size, QFont::Normal);
}

QFont Typography::statValue() {
    return font(title2Size, QFont::DemiBold);
}
