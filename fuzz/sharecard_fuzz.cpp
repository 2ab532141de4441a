#include "fuzz/support/fuzzedtext.h"
#include "sharing/composeurl.h"
#include "sharing/shareamounts.h"
#include "sharing/sharecardrenderer.h"
#include "sharing/sharetext.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <QUrlQuery>

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

// Mostly near the present, sometimes anywhere in QDateTime's range.
QDateTime fuzzedMoment(FuzzedDataProvider& input) {
    const qint64 msecs = input.ConsumeBool() ? input.ConsumeIntegral<qint64>()
                                             : 1'772'000'000'000 + input.ConsumeIntegral<int32_t>() * 1000LL;
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
}

Money fuzzedMoney(FuzzedDataProvider& input) {
    constexpr std::array currencies = {"USD", "JPY", "KWD", "CLF", "EUR", "INR"};
    const qint64 minor = input.ConsumeIntegral<qint64>();
    const QString currency = input.ConsumeBool() ? QString::fromLatin1(input.PickValueInArray(currencies))
                                                 : QString::fromLatin1(input.ConsumeBytesAsString(3).c_str());
    return Money{minor, currency};
}

// A colour text as stored: usually a hex colour, sometimes anything.
QString fuzzedColor(FuzzedDataProvider& input) {
    if (input.ConsumeBool())
        return QStringLiteral("#%1").arg(input.ConsumeIntegral<uint32_t>() & 0xFFFFFF, 6, 16, QChar(u'0'));
    return fuzzedText(input, 12);
}

// An icon as stored: a PNG header and fuzzed bytes, or none.
std::optional<QByteArray> fuzzedIcon(FuzzedDataProvider& input) {
    if (input.ConsumeIntegralInRange(0, 7) != 0)
        return std::nullopt;
    QByteArray bytes = input.ConsumeBool() ? QByteArray("\x89PNG\r\n\x1a\n", 8) : QByteArray();
    bytes += QByteArray::fromStdString(input.ConsumeRandomLengthString(512));
    return bytes;
}

ShareRequest fuzzedRequest(FuzzedDataProvider& input) {
    ShareRequest request;
    if (input.ConsumeBool())
        request.sale = SaleShare{.appName = fuzzedText(input),
                                 .colorHex = fuzzedColor(input),
                                 .iconData = fuzzedIcon(input),
                                 .amount = fuzzedMoney(input),
                                 .phrase = fuzzedText(input),
                                 .flag = fuzzedOptionalText(input),
                                 .date = fuzzedMoment(input),
                                 .isNegative = input.ConsumeBool()};
    if (input.ConsumeBool())
        request.milestone = MilestoneShare{.title = fuzzedText(input),
                                           .symbol = fuzzedText(input, 30),
                                           .appName = fuzzedOptionalText(input),
                                           .colorHex = fuzzedColor(input),
                                           .iconData = fuzzedIcon(input)};
    request.recap.date = fuzzedMoment(input);
    request.recap.total = fuzzedMoney(input);
    request.recap.salesCount = input.ConsumeIntegral<qint64>();
    request.recap.topAppName = fuzzedOptionalText(input);
    request.recap.topAppColorHex = fuzzedColor(input);
    request.recap.topAppIcon = fuzzedIcon(input);
    const int bars = input.ConsumeIntegralInRange(0, 30);
    for (int i = 0; i < bars; ++i) {
        WidgetDisplayModel::Bar bar{fuzzedMoment(input), {}};
        const int segments = input.ConsumeIntegralInRange(0, 3);
        for (int j = 0; j < segments; ++j)
            bar.segments.append({fuzzedText(input, 8), fuzzedText(input), fuzzedColor(input),
                                 input.ConsumeIntegral<qint64>(), std::nullopt});
        request.recap.hourly.append(bar);
    }
    request.initial =
        input.PickValueInArray({ShareTemplate::sale, ShareTemplate::milestone, ShareTemplate::recap});
    return request;
}

ShareOptions fuzzedOptions(FuzzedDataProvider& input, ShareTemplate shareTemplate) {
    ShareOptions options;
    options.shareTemplate = shareTemplate;
    options.format =
        input.PickValueInArray({ShareFormat::landscape, ShareFormat::square, ShareFormat::story});
    options.amountMode =
        input.PickValueInArray({ShareAmountMode::exact, ShareAmountMode::rounded, ShareAmountMode::hidden});
    options.style = input.PickValueInArray({ShareStyle::celebrate, ShareStyle::minimal, ShareStyle::bold,
                                            ShareStyle::receipt, ShareStyle::orchard});
    options.showApp = input.ConsumeBool();
    options.dark = input.ConsumeBool();
    options.showFooter = input.ConsumeBool();
    return options;
}

// The compose page carries the text as its last query item, exactly, and nothing the text could add.
void requireComposeURL(ShareDestination destination, const QString& text) {
    const QUrl url = composeURL(destination, text);
    require(url.isValid() && url.scheme() == u"https");
    const QString prefix = destination == ShareDestination::x ? QStringLiteral("text=")
                                                              : QStringLiteral("shareActive=true&text=");
    const QString query = url.query(QUrl::FullyEncoded);
    require(query.startsWith(prefix));
    const QString encoded = query.sliced(prefix.size());
    require(!encoded.contains(u'&') && !encoded.contains(u'=') && !encoded.contains(u'+') &&
            !encoded.contains(u'#'));
    require(QUrl::fromPercentEncoding(encoded.toLatin1()) == QString::fromUtf8(text.toUtf8()));
}

} // namespace

// Fontconfig's patterns live in Qt's font database for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: by the time static objects go, the font cache it clears has lost its thread storage.
    static const QGuiApplication* application = new QGuiApplication(*argc, *argv);
    Q_UNUSED(application);
    return 0;
}

// Whatever the store holds for a share (names, colours, icons, amounts, dates, bars), the studio's texts,
// compose pages and cards must come out without a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const ShareRequest request = fuzzedRequest(input);
    const ShareTemplate shareTemplate =
        input.PickValueInArray({ShareTemplate::sale, ShareTemplate::milestone, ShareTemplate::recap});
    const ShareOptions options = fuzzedOptions(input, shareTemplate);
    const ShareCardContext context{fuzzedMoment(input),
                                   Calendar::forZone(input.PickValueInArray({"Europe/Berlin", "Asia/Kolkata",
                                                                             "America/Santiago", "UTC"}),
                                                     QLocale(QLocale::English, QLocale::UnitedStates)),
                                   QStringLiteral("en_US")};

    const QString text = shareText(request, options);
    requireComposeURL(ShareDestination::x, text);
    requireComposeURL(ShareDestination::linkedIn, text);
    for (const Money& amount : {request.recap.total, request.sale ? request.sale->amount : Money{}}) {
        exactAmountText(amount);
        roundedAmountText(amount);
        require(amountMagnitude(amount).minor >= 0);
    }

    // The card at a tenth of its size: every piece is laid out and drawn, at a fraction of the pixels.
    const QSize full = cardSize(options.format);
    QImage image(full / 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(0.1, 0.1);
    ShareCardRenderer(request, options, context).paint(painter);
    return 0;
}
