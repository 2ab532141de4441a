/*
 * Builds the sales and items the island tests share and records the calls a controller makes on
 * its window. Sales and items get a fresh random id with every call, while the app's id and colour
 * depend on its name, so sales of one app can be grouped.
 */
#include "islandfixtures.h"

#include <QCryptographicHash>
#include <QTimeZone>

IngestedSale fixtureIslandSale(const QString& app, qint64 minor, SaleKind kind) {
    IngestedSale sale;
    sale.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // One id per app name, so that sales of one app group together.
    sale.appID = QUuid::fromRfc4122(QCryptographicHash::hash(app.toUtf8(), QCryptographicHash::Md5));
    sale.appName = app;
    static const QStringList colours = {"#0A84FF", "#FF9F0A", "#BF5AF2", "#30D158", "#FF375F"};
    // qHash() is unsigned, so the remainder is a valid index, 0 to 4. Different names may share a
    // colour.
    sale.appColorHex = colours[qHash(app) % colours.size()];
    sale.kind = kind;
    sale.amount = {minor, "USD"};
    sale.appAmount = {minor, "USD"};
    sale.baseAmount = {minor, "USD"};
    sale.country = QStringLiteral("DE");
    sale.occurredAt = QDateTime(QDate(2026, 12, 19), QTime(9, 0), Qt::UTC);
    return sale;
}

// Two items made from the same sales differ by id; a test that compares items has to keep the one
// it enqueued.
IslandItem fixtureIslandItem(QList<IngestedSale> sales, std::optional<Milestone> milestone) {
    return IslandItem{QUuid::createUuid(), std::move(sales), std::move(milestone)};
}

void RecordingWindow::place(const QRect& frame) {
    m_log.append(QStringLiteral("place %1,%2").arg(frame.x()).arg(frame.y()));
}

void RecordingWindow::orderFront() {
    m_log.append(QStringLiteral("front"));
}

void RecordingWindow::orderOut() {
    m_log.append(QStringLiteral("out"));
}

void RecordingWindow::acceptInput(const QRectF& hitFrame) {
    // Rounds to whole pixels, so the log cannot show fractions of a frame.
    const QRect r = hitFrame.toRect();
    m_log.append(QStringLiteral("input %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
}

void RecordingWindow::ignoreInput() {
    m_log.append(QStringLiteral("no input"));
}
