/*
 * Builds fixed sample data for share cards, so that two renders can be compared pixel by pixel.
 * at() pins one day in Berlin, and the context, the sale and the recap take their 15:41 from it,
 * which makes the recap one of the current day. fullRequest() puts the parts together for tests to
 * alter, and its id is the one value that differs between calls.
 */
#include "fixtures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace fixtures {

ShareCardContext context() {
    return {at(15, 41), Calendar::forZone("Europe/Berlin", QLocale(QLocale::English, QLocale::UnitedStates)),
            QStringLiteral("en_US")};
}

QDateTime at(int hour, int minute) {
    return QDateTime(QDate(2026, 3, 4), QTime(hour, minute), QTimeZone("Europe/Berlin"));
}

QList<WidgetDisplayModel::Bar> hourlyBars() {
    QList<WidgetDisplayModel::Bar> bars;
    for (int hour = 0; hour < 24; ++hour) {
        WidgetDisplayModel::Bar bar{at(hour), {}};
        // Hour 7 gives 900 + 1470 = 2370 and hour 13 gives 2400. The two ranges do not overlap, so
        // a bar has at most one segment.
        const qint64 morning = (hour >= 7 && hour <= 11) ? 900 + hour * 210 : 0;
        const qint64 afternoon = (hour >= 13 && hour <= 20) ? 2400 - (hour - 13) * 180 : 0;
        if (morning > 0)
            bar.segments.append({"a", "Tally", "#0A84FF", morning, std::nullopt});
        if (afternoon > 0)
            bar.segments.append({"b", "Snapmark", "#FF9F0A", afternoon, std::nullopt});
        // Hours without revenue get a bar too, so the index of a bar is its hour.
        bars.append(bar);
    }
    return bars;
}

QByteArray iconPNG() {
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(QColor("#5E5CE6"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor("#FFD60A"));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(64, 64), 36, 36);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

SaleShare sale(qint64 minor, const QString& currency) {
    return {QStringLiteral("Tally"),      QStringLiteral("#0A84FF"), std::nullopt, Money{minor, currency},
            QStringLiteral("Pro yearly"), QStringLiteral("🇩🇪"),      at(15, 41),   false};
}

SaleShare refund() {
    SaleShare share = sale(-1200);
    share.phrase = QStringLiteral("Refund");
    // sale() sets this to false whatever the sign of the amount.
    share.isNegative = true;
    return share;
}

MilestoneShare milestone() {
    return {QStringLiteral("Record day!"), QStringLiteral("trophy.fill"), QStringLiteral("Tally"),
            QStringLiteral("#0A84FF"), std::nullopt};
}

RecapShare recap(qint64 salesCount) {
    return {at(15, 41),
            Money{48250, QStringLiteral("USD")},
            salesCount,
            QStringLiteral("Tally"),
            QStringLiteral("#0A84FF"),
            std::nullopt,
            hourlyBars()};
}

ShareRequest fullRequest() {
    return {QUuid::createUuid(), sale(), milestone(), recap(), ShareTemplate::sale};
}

} // namespace fixtures
