#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <optional>

// A self-contained picture of today's revenue: the application builds it, keeps the latest one and writes it
// as "widget-snapshot.json" into the shared data folder; the widgets, the tray panel and the recap card show
// it without touching the store. Amounts are minor units; apps are named by their upper-case UUID text.
struct WidgetSnapshot {
    struct AppEntry {
        QString id;
        QString name;
        QString colorHex;
        QString currency;      // the app's own currency
        qint64 todayMinor = 0; // base currency
        qint64 yesterdaySameTimeMinor = 0;
        qint64 todayAppMinor = 0; // the app's currency
        qint64 yesterdaySameTimeAppMinor = 0;
        qint64 todaySalesCount = 0;
        std::optional<QByteArray> iconPNG;

        bool operator==(const AppEntry&) const = default;
    };

    struct Bucket {
        QDateTime start;
        std::map<QString, qint64> perApp; // base currency; apps without sales in the bucket are absent

        bool operator==(const Bucket&) const = default;
    };

    struct Sale {
        QString id;
        QString appID;
        QString appName;
        QString colorHex;
        qint64 amountBaseMinor = 0;
        qint64 amountAppMinor = 0;
        QString appCurrency;
        QString kind; // a stored sale-kind name
        QDateTime occurredAt;

        bool operator==(const Sale&) const = default;
    };

    QDateTime generatedAt;
    QString baseCurrency;
    qint64 todayTotalMinor = 0;
    qint64 yesterdaySameTimeMinor = 0;
    qint64 todaySalesCount = 0;
    QList<AppEntry> apps;
    QList<Bucket> hourly;
    QList<Bucket> daily;
    QList<Sale> recentSales;
    bool privacyMode = false;

    bool operator==(const WidgetSnapshot&) const = default;

    // Never written: generatedAt in the distant past, "USD", zeros, no lists, privacy off.
    static const WidgetSnapshot& empty();
    // A snapshot whose generatedAt is not after this was never built; the widgets show "no data yet".
    static QDateTime distantPast();

    // The snapshot file in the shared data folder; none when the platform gives no such folder.
    static std::optional<QString> fileURL();

    // Replaces the file atomically: a reader sees the old file or the whole new one. Throws
    // WidgetSnapshotFileError; on failure the previous file stays as it was.
    static void write(const WidgetSnapshot& snapshot, const std::optional<QString>& filePath);

    // The file is outside input to the widget program: larger than maxFileBytes, unreadable or not exactly of
    // this form, it gives none (readOrEmpty: the empty snapshot). Never throws.
    static constexpr qint64 maxFileBytes = 8 * 1024 * 1024;
    static std::optional<WidgetSnapshot> read(const QString& filePath);
    static WidgetSnapshot readOrEmpty(const std::optional<QString>& filePath);
};
