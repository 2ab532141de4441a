#pragma once

#include "model/saleevent.h"
#include "model/storecontext.h"
#include "model/trackedapp.h"
#include "platform/appgroup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <random>
#include <vector>

// Filling the million sales takes half a minute. Within one run of the benchmarks, whose script names a
// folder of its own in PENNYLOFT_BENCH_KEEP, the first program keeps the filled store there and the next
// ones start from a copy of it; its sales are dated from that run's start.
inline QString keptMillionSales() {
    const QString folder = qEnvironmentVariable("PENNYLOFT_BENCH_KEEP");
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("million-sales.sqlite"));
}

inline QString benchStoreFile() {
    return QDir(AppGroup::containerPath()).filePath(QStringLiteral("Kestrel.sqlite"));
}

// Puts the kept store in place, before the program opens its own.
inline void copyKeptMillionSales() {
    const QString kept = keptMillionSales();
    if (kept.isEmpty() || !QFile::exists(kept) || !QDir().mkpath(AppGroup::containerPath()))
        return;
    QFile::remove(benchStoreFile());
    QFile::copy(kept, benchStoreFile());
}

// Twelve apps in US dollars and 1,000,000 of their sales, stored in one transaction: 100,000 production
// sales within the last 13 months, the rest older or of the sandbox. Gives the apps' ids in their order.
// A store copied from the kept one already holds them.
inline std::vector<QUuid> storeMillionSales(StoreContext& context) {
    std::vector<QUuid> apps;
    std::vector<TrackedApp> present = context.apps();
    if (!present.empty()) {
        std::sort(present.begin(), present.end(),
                  [](const TrackedApp& a, const TrackedApp& b) { return a.sortIndex < b.sortIndex; });
        for (const TrackedApp& app : present)
            apps.push_back(app.id);
        return apps;
    }
    for (int i = 0; i < 12; ++i) {
        TrackedApp app;
        app.id = QUuid::createUuid();
        app.name = QStringLiteral("App %1").arg(i);
        app.colorHex = QStringLiteral("#5E5CE6");
        app.platformRaw = QStringLiteral("iOS");
        app.createdAt = QDateTime::currentDateTimeUtc();
        app.sortIndex = i;
        app.currencyCode = QStringLiteral("USD");
        context.insert(app);
        apps.push_back(app.id);
    }
    const char* countries[] = {"US", "DE", "GB", "FR", "JP", "CA", "BR", "IN"};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::mt19937 random(11);
    context.write([&] {
        for (int i = 0; i < 1'000'000; ++i) {
            const bool recent = i < 100'000;
            SaleEvent sale;
            sale.id = QStringLiteral("sale-%1").arg(i);
            sale.appID = apps[random() % 12];
            sale.providerRaw = QString::fromLatin1(random() % 2 ? "stripe" : "appStore");
            sale.kindRaw = QString::fromLatin1(random() % 10 ? "renewal" : "refund");
            sale.amountMinor = 100 + qint64(random() % 5000);
            sale.currency = QStringLiteral("USD");
            sale.amountBaseMinor = sale.amountMinor;
            sale.baseCurrency = QStringLiteral("USD");
            sale.country = QString::fromLatin1(countries[random() % 8]);
            sale.productName = QStringLiteral("Pro Monthly");
            sale.environmentRaw =
                recent || random() % 3 ? QStringLiteral("production") : QStringLiteral("sandbox");
            const qint64 back = recent ? qint64(random() % (390LL * 86400)) + 60
                                       : 400LL * 86400 + qint64(random() % (4LL * 365 * 86400));
            sale.occurredAt = now.addSecs(-back);
            sale.receivedAt = sale.occurredAt;
            context.insert(sale);
        }
    });
    const QString kept = keptMillionSales();
    if (!kept.isEmpty() && !QFile::exists(kept)) {
        // A whole copy at one moment, the write-ahead log included; renamed once complete.
        const QString partial = kept + QStringLiteral(".partial");
        QFile::remove(partial);
        SQLite::Database database(benchStoreFile().toStdString(), SQLite::OPEN_READONLY, 5000);
        SQLite::Statement copy(database, "VACUUM INTO ?");
        copy.bind(1, partial.toStdString());
        copy.exec();
        QFile::rename(partial, kept);
    }
    return apps;
}
