/*
 * Provides stores filled with a chosen number of sales, of which a chosen number fall in the last
 * week before a fixed moment. withSales keeps each size open for the life of the process and its
 * file on disk between runs, so a size is filled once and later just opened. Fixed time, seed and
 * app ids make a refilled store hold the same data as the one before.
 */
#include "benchstore.h"

#include "model/saleevent.h"
#include "model/storecontext.h"

#include <QDir>
#include <QFile>

#include <map>
#include <random>

// Sales are dated back from this moment, not from the real clock, so a kept file does not age out
// of its window.
const QDateTime BenchStore::now = QDateTime(QDate(2026, 6, 10), QTime(15, 30), QTimeZone("Europe/Berlin"));
const Calendar BenchStore::calendar(QTimeZone("Europe/Berlin"), Qt::Monday);

BenchStore& BenchStore::withSales(int total, int inWindow) {
    static std::map<std::pair<int, int>, std::unique_ptr<BenchStore>> built;
    // References into a std::map stay valid when other sizes are added, so callers can hold on to
    // the returned store.
    auto& slot = built[{total, inWindow}];
    if (slot)
        return *slot;
    slot = std::make_unique<BenchStore>();
    BenchStore& bench = *slot;
    // Filling a million rows takes minutes, so the file is kept between runs beside the system's temporary
    // files; a marker says it was filled to the end.
    const QString folder = QDir::temp().filePath(QString("pennyloft-bench/%1-%2").arg(total).arg(inWindow));
    const QString marker = QDir(folder).filePath("complete");
    const bool reuse = QFile::exists(marker);
    // Without the marker an earlier fill may have stopped halfway, so its remains are removed and
    // the fill starts from nothing. The marker does not record how the data was made: after a
    // change to the generation below, delete the kept folder or the old sales are used.
    if (!reuse)
        QDir(folder).removeRecursively();
    // Must come before the store is opened, so that its file lands in this folder. The variable
    // stays set for the rest of the process.
    qputenv("XDG_DATA_HOME", folder.toUtf8());
    bench.store = Store::makeSharedContainer(false);
    StoreContext& context = bench.store->mainContext();
    if (reuse) {
        bench.apps = context.apps();
        return bench;
    }

    std::mt19937_64 random(42);
    const char* currencies[] = {"USD", "EUR", "GBP", "JPY", "USD"};
    for (int i = 0; i < 5; ++i) {
        TrackedApp app;
        // A version 5 id is computed from its input, so app 0 gets the same id in each fill.
        app.id = QUuid::createUuidV5(QUuid(), QString::number(i));
        app.name = QString("App %1").arg(i);
        app.colorHex = "#3478F6";
        app.platformRaw = "iOS";
        app.createdAt = now.addYears(-3);
        app.sortIndex = i;
        app.currencyCode = QString(currencies[i]);
        bench.apps.push_back(app);
        context.insert(app);
    }
    const qint64 week = 7 * 86'400'000LL;
    const qint64 threeYears = 3 * 365 * 86'400'000LL;
    context.write([&] {
        for (int i = 0; i < total; ++i) {
            const bool recent = i < inWindow;
            // In milliseconds: the first inWindow sales lie less than 7 days back, the others from
            // 7 days to just under 1,102.
            const qint64 back = recent ? random() % week : week + random() % threeYears;
            SaleEvent sale;
            sale.id = QString("sale-%1").arg(i);
            sale.appID = bench.apps[random() % bench.apps.size()].id;
            sale.providerRaw = "stripe";
            // One in twenty is a refund; of the rest a third are renewals, so about 5, 32 and 63
            // percent.
            sale.kindRaw = random() % 20 == 0 ? "refund" : (random() % 3 == 0 ? "renewal" : "purchase");
            sale.amountMinor = 100 + static_cast<qint64>(random() % 5000);
            // Refunds are stored as negative amounts: 2,500 becomes -2,500.
            if (sale.kindRaw == "refund")
                sale.amountMinor = -sale.amountMinor;
            sale.currency = "USD";
            sale.amountBaseMinor = sale.amountMinor;
            sale.baseCurrency = "USD";
            sale.environmentRaw = "production";
            sale.occurredAt = now.addMSecs(-back);
            sale.receivedAt = sale.occurredAt;
            context.insert(sale);
        }
    });
    // Created last, after the write has returned. If it is missing, the next run fills the store
    // again.
    QFile(marker).open(QIODevice::WriteOnly);
    return bench;
}
