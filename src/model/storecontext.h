#pragma once

#include "model/eventpoint.h"
#include "model/fxrate.h"
#include "model/revenuegoal.h"
#include "model/saleevent.h"
#include "model/source.h"
#include "model/storeerror.h"
#include "model/trackedapp.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite
class PreparedStatements;
class Store;

// One connection to the store, used on one thread. Every change runs in a transaction; a change made
// outside write() is its own transaction. Failures throw StoreError; a duplicate id is one.
class StoreContext {
public:
    StoreContext(Store& store, std::unique_ptr<SQLite::Database> database);
    ~StoreContext();
    StoreContext(const StoreContext&) = delete;
    StoreContext& operator=(const StoreContext&) = delete;

    // Runs `changes` in one transaction: all of them are committed, or none when it throws. Whatever fails
    // in it, a read included, failed a save.
    template <typename Changes> void write(Changes&& changes) {
        begin();
        try {
            changes();
        } catch (const StoreError& error) {
            rollback();
            throw error.asSaveFailure();
        } catch (...) {
            rollback();
            throw;
        }
        commit();
    }

    void insert(const TrackedApp& app);
    // Sets every column from `app`: right only for a copy read in the same transaction. Screens and the
    // pipeline change records through editApp, editSource and editGoal.
    void update(const TrackedApp& app);
    // Reads the stored app, lets `change` set the fields its caller owns and writes it back, all in one
    // transaction, so that what another connection stored since the caller last read the app is kept.
    // Gives the app as now stored; none, writing nothing, when it no longer exists.
    std::optional<TrackedApp> editApp(const QUuid& id, const std::function<void(TrackedApp&)>& change);
    // Its sources and sales go with it.
    void removeApp(const QUuid& id);
    std::optional<TrackedApp> app(const QUuid& id) const;
    // By sortIndex, then createdAt.
    std::vector<TrackedApp> apps() const;

    void insert(const Source& source);
    void update(const Source& source);
    // As editApp.
    std::optional<Source> editSource(const QUuid& id, const std::function<void(Source&)>& change);
    // Its sales stay, without a source.
    void removeSource(const QUuid& id);
    std::optional<Source> source(const QUuid& id) const;
    std::optional<Source> sourceForRelayEndpoint(const QString& relayEndpointID) const;
    // By createdAt.
    std::vector<Source> sources() const;
    std::vector<Source> sources(const QUuid& appID) const;

    void insert(const SaleEvent& sale);
    void update(const SaleEvent& sale);
    void removeSale(const QString& id);
    std::optional<SaleEvent> sale(const QString& id) const;
    std::optional<SaleEvent> sale(const QUuid& appID, const QString& dedupeKey) const;
    // Newest first.
    std::vector<SaleEvent> sales() const;
    std::vector<SaleEvent> sales(const QUuid& appID) const;
    // occurredAt in [start, end), newest first.
    std::vector<SaleEvent> sales(const QDateTime& start, const QDateTime& end) const;
    // occurredAt from `since` on (every sale without it), oldest first, sales of one moment in the order
    // they were stored: what an export lists.
    std::vector<SaleEvent> salesOldestFirst(const std::optional<QDateTime>& since) const;
    // The source's sale received last; none before its first.
    std::optional<SaleEvent> newestSale(const QUuid& sourceID) const;
    // The `limit` newest sales of every environment, newest first.
    std::vector<SaleEvent> newestSales(int limit) const;
    // The production sales from `since` on, oldest first, of one app when given, flattened for analytics
    // with their stored base amounts.
    QList<EventPoint> productionEventPoints(const QDateTime& since,
                                            const std::optional<QUuid>& appID = std::nullopt) const;
    // One app's production sales from `since` on, oldest first, with what figures in the app's own currency
    // need: occurredAt, appID, providerRaw, kindRaw, amountMinor, currency, amountBaseMinor, baseCurrency,
    // country and productName.
    std::vector<SaleEvent> productionAppSales(const QUuid& appID, const QDateTime& since) const;
    // The app's sales from `since` on whose amount is not 0, grouped by their stored currency, kind and
    // environment texts: how many, and the sum of their magnitudes as magnitudeHigh × 2^32 + magnitudeLow
    // (exact, since no single 64-bit sum can hold it).
    struct AmountTally {
        QString currency;
        QString kindRaw;
        QString environmentRaw;
        qint64 count = 0;
        qint64 magnitudeHigh = 0;
        qint64 magnitudeLow = 0;
    };
    // Without `before`, every sale from `since` on; with it, those that occurred before it.
    std::vector<AmountTally> amountTallies(const QUuid& appID, const QDateTime& since,
                                           const std::optional<QDateTime>& before = std::nullopt) const;
    // Changes whenever another connection has committed since this one last asked; this connection's own
    // commits leave it as it is.
    qint64 dataVersion() const;
    // Makes the read running on this connection's thread stop at once with a StoreError; callable from any
    // thread.
    void interrupt();

    void insert(const RevenueGoal& goal);
    void update(const RevenueGoal& goal);
    // As editApp.
    std::optional<RevenueGoal> editGoal(const QUuid& id, const std::function<void(RevenueGoal&)>& change);
    void removeGoal(const QUuid& id);
    std::optional<RevenueGoal> goal(const QUuid& id) const;
    // In creation order.
    std::vector<RevenueGoal> goals() const;

    void insert(const FXRate& rate);
    std::vector<FXRate> fxRates() const;

    // How many apps are tracked, without reading their records (icons included).
    qint64 appCount() const;
    // How many sales of one environment there are, from the counts the store keeps as sales come and go.
    qint64 keptSaleCount(const QString& environmentRaw) const;
    // The stored environment texts that some sale carries, from the same counts.
    std::vector<QString> saleEnvironments() const;
    // Each sale of one environment with occurredAt in [start, end), newest first, handed to `visit` one at
    // a time and holding only what sums and sale lists need: id, appID, kindRaw, amountMinor, currency,
    // amountBaseMinor, baseCurrency, environmentRaw and occurredAt.
    void forEachSaleFigures(const QString& environmentRaw, const QDateTime& start, const QDateTime& end,
                            const std::function<void(const SaleEvent&)>& visit) const;
    // Whether that read gives `a` before `b`: sales of the same time come in the order of the index it
    // reads, by the other figure columns and the id, each from the greatest.
    static bool figuresComeBefore(const SaleEvent& a, const SaleEvent& b);
    // The most threads a whole-history read uses.
    static int wholeHistoryReaders();
    // Every sale of one environment in no promised order, with the fields above but the id. A large file
    // store is read by several threads at once, each on a connection of its own, and `visit` runs on them:
    // it is told which reader (0 up to wholeHistoryReaders()) found the sale, so that each can keep its own
    // sums. Those readers see the store as it is when each starts, so a sale committed meanwhile may be
    // missed. Inside a transaction, and for a store in memory, this connection reads alone.
    void forEachSaleFigures(const QString& environmentRaw,
                            const std::function<void(int reader, const SaleEvent&)>& visit) const;

private:
    template <typename Record>
    std::optional<Record> edit(std::optional<Record> (StoreContext::*read)(const QUuid&) const,
                               const QUuid& id, const std::function<void(Record&)>& change) {
        std::optional<Record> stored;
        write([&] {
            stored = (this->*read)(id);
            if (!stored)
                return;
            change(*stored);
            update(*stored);
        });
        return stored;
    }
    void begin();
    void commit();
    void rollback();
    // Runs one statement in a transaction; gives the number of rows it changed.
    int change(const std::string& sql, const std::function<void(SQLite::Statement&)>& bind);
    // Whether a read of many rows maps the store file for its length.
    bool mapsManyRows() const;

    Store& m_store;
    std::unique_ptr<SQLite::Database> m_database;
    std::unique_ptr<PreparedStatements> m_statements; // declared after the connection: finalised first
    int m_depth = 0;
    bool m_failed = false;
};
