#include "model/storecontext.h"

#include "model/store.h"
#include "model/storestatements.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>

using namespace storesql;

namespace {

// With the id last, so that a reader that needs no id can leave it out.
constexpr const char* figureColumns =
    "app_id, kind_raw, amount_minor, currency, amount_base_minor, base_currency, occurred_at";

// Fills the fields of a sale that figures need from the rows of one environment.
class FigureReader {
public:
    // A copy of the text of its own: readers on several threads each count references to theirs, where
    // sharing one would make every row of every thread contend for it.
    explicit FigureReader(const QString& environmentRaw)
        : m_environmentRaw(environmentRaw.constData(), environmentRaw.size()) {}

    void read(const RawStatement& row, SaleEvent& sale) {
        sale.appID = m_appIDs(row.text(0));
        sale.kindRaw = m_kinds(row.text(1));
        sale.amountMinor = row.integer(2);
        sale.currency = m_currencies(row.text(3));
        sale.amountBaseMinor = row.integer(4);
        sale.baseCurrency = m_currencies(row.text(5));
        sale.environmentRaw = m_environmentRaw; // the rows were selected by exactly this text
        sale.occurredAt = QDateTime::fromMSecsSinceEpoch(row.integer(6), Qt::UTC);
    }

private:
    const QString m_environmentRaw;
    RepeatedColumn<std::optional<QUuid>, uuidValue> m_appIDs;
    RepeatedColumn<QString, textValue> m_kinds;
    RepeatedColumn<QString, textValue> m_currencies;
};

// Below this many sales a read takes a few milliseconds, less than opening more connections.
constexpr qint64 manyFigures = 20'000;
// Parts of the time span per reader: more parts than readers even out histories that crowd into some years.
constexpr int partsPerReader = 4;

constexpr const char* figureRange = " FROM sale_event INDEXED BY sale_event_environment_figures "
                                    "WHERE environment_raw = ? AND occurred_at >= ? AND occurred_at <= ?";

// The sales of one environment dated from `first` to `last`, both included, from the environment index,
// which holds every figure column, so no row is looked up.
void readRange(sqlite3* database, const QString& environmentRaw, qint64 first, qint64 last, bool withIDs,
               const std::function<void(const SaleEvent&)>& visit) {
    // Newest first, which the index gives for nothing.
    RawStatement statement(database, std::string("SELECT ") + figureColumns + (withIDs ? ", id" : "") +
                                         figureRange + " ORDER BY occurred_at DESC");
    statement.bind(1, environmentRaw);
    statement.bind(2, first);
    statement.bind(3, last);
    FigureReader reader(environmentRaw);
    SaleEvent sale;
    while (statement.step()) {
        reader.read(statement, sale);
        if (withIDs)
            assignText(sale.id, statement.text(7));
        visit(sale);
    }
}

// The earliest ("min") or the latest ("max") occurredAt of the sales in a range; none when it has none.
std::optional<qint64> rangeEnd(sqlite3* database, const QString& environmentRaw, qint64 first, qint64 last,
                               const char* aggregate) {
    RawStatement statement(database, std::string("SELECT ") + aggregate + "(occurred_at)" + figureRange);
    statement.bind(1, environmentRaw);
    statement.bind(2, first);
    statement.bind(3, last);
    if (!statement.step() || statement.isNull(0))
        return std::nullopt;
    return statement.integer(0);
}

} // namespace

bool StoreContext::figuresComeBefore(const SaleEvent& a, const SaleEvent& b) {
    // Field by field as the index orders them, each from the greatest; SQLite compares text as bytes and
    // puts a missing app before any. Upper-case hex orders as the numbers it writes.
    const auto order = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    const auto text = [&](const QString& x, const QString& y) {
        return x == y ? 0 : order(x.toUtf8(), y.toUtf8());
    };
    const auto app = [&](const std::optional<QUuid>& x, const std::optional<QUuid>& y) {
        if (!x || !y)
            return order(x.has_value(), y.has_value());
        if (int c = order(std::tuple(x->data1, x->data2, x->data3), std::tuple(y->data1, y->data2, y->data3)))
            return c;
        return order(std::to_array(x->data4), std::to_array(y->data4));
    };
    int c = order(a.occurredAt.toMSecsSinceEpoch(), b.occurredAt.toMSecsSinceEpoch());
    if (c == 0)
        c = app(a.appID, b.appID);
    if (c == 0)
        c = text(a.kindRaw, b.kindRaw);
    if (c == 0)
        c = order(a.amountMinor, b.amountMinor);
    if (c == 0)
        c = text(a.currency, b.currency);
    if (c == 0)
        c = order(a.amountBaseMinor, b.amountBaseMinor);
    if (c == 0)
        c = text(a.baseCurrency, b.baseCurrency);
    if (c == 0)
        c = text(a.id, b.id);
    return c > 0;
}

int StoreContext::wholeHistoryReaders() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

void StoreContext::forEachSaleFigures(const QString& environmentRaw, const QDateTime& start,
                                      const QDateTime& end,
                                      const std::function<void(const SaleEvent&)>& visit) const {
    const MappedFile mapped(*m_database, mapsManyRows());
    const qint64 first = start.toMSecsSinceEpoch();
    const qint64 last = end.toMSecsSinceEpoch() - 1;
    if (last < first)
        return;
    try {
        readRange(m_database->getHandle(), environmentRaw, first, last, true, visit);
    } catch (const SQLite::Exception& error) {
        fail(error, StoreError::Stage::reading);
    }
}

void StoreContext::forEachSaleFigures(const QString& environmentRaw,
                                      const std::function<void(int reader, const SaleEvent&)>& visit) const {
    const MappedFile mapped(*m_database, mapsManyRows());
    const qint64 rangeFirst = std::numeric_limits<qint64>::min();
    const qint64 rangeLast = std::numeric_limits<qint64>::max();
    try {
        sqlite3* database = m_database->getHandle();
        const int readers = m_store.isInMemory() || m_depth > 0 || keptSaleCount(environmentRaw) < manyFigures
                                ? 1
                                : wholeHistoryReaders();
        if (readers == 1) {
            readRange(database, environmentRaw, rangeFirst, rangeLast, false,
                      [&](const SaleEvent& sale) { visit(0, sale); });
            return;
        }
        // The parts split the span the sales actually cover, not the range asked for, which may reach far
        // past them.
        const auto first = rangeEnd(database, environmentRaw, rangeFirst, rangeLast, "min");
        const auto last = rangeEnd(database, environmentRaw, rangeFirst, rangeLast, "max");
        if (!first || !last)
            return;
        // Readers take the parts one after another until none is left; a failure stops the rest. The
        // bounds are worked out in 128 bits: a span across the whole range of dates overflows 64.
        const int parts = readers * partsPerReader;
        const auto bound = [&](int part) {
            return static_cast<__int128>(*first) + (static_cast<__int128>(*last) - *first + 1) * part / parts;
        };
        std::atomic<int> nextPart = 0;
        std::mutex failureMutex;
        std::exception_ptr failure;
        const auto read = [&](int reader, sqlite3* connection) {
            try {
                // The newest part first, as within each part.
                for (int taken = nextPart++; taken < parts; taken = nextPart++) {
                    const int part = parts - 1 - taken;
                    const __int128 from = bound(part);
                    const __int128 until = bound(part + 1);
                    if (until > from) {
                        readRange(connection, environmentRaw, static_cast<qint64>(from),
                                  static_cast<qint64>(until - 1), false,
                                  [&](const SaleEvent& sale) { visit(reader, sale); });
                    }
                }
            } catch (...) {
                nextPart = parts;
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
            }
        };
        // A reader that cannot start, or cannot connect, leaves its parts to the others.
        std::vector<std::thread> threads;
        for (int reader = 1; reader < readers; ++reader) {
            try {
                threads.emplace_back([&, reader] {
                    std::unique_ptr<StoreContext> own;
                    try {
                        own = m_store.openContext();
                    } catch (...) {
                        return;
                    }
                    const MappedFile mapped(*own->m_database, true);
                    read(reader, own->m_database->getHandle());
                });
            } catch (const std::system_error&) {
                break;
            }
        }
        read(0, database);
        for (std::thread& thread : threads)
            thread.join();
        if (failure)
            std::rethrow_exception(failure);
    } catch (const SQLite::Exception& error) {
        fail(error, StoreError::Stage::reading);
    }
}
