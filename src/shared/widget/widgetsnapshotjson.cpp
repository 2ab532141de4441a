/*
 * Turns a snapshot into JSON text and back. Writing uses one function per struct and an ordered
 * object, so the keys come out in the order listed here. Reading wraps each JSON object in a
 * Fields, which remembers the first failure while the other members are still read with default
 * values. Its ok() therefore has to be asked after the last read, and a bad item fails its list,
 * then the object around it, up to the whole snapshot. A field added on one side needs the same
 * key on the other.
 */
#include "shared/widget/widgetsnapshotjson.h"

#include <cmath>
#include <limits>

namespace {

using ordered_json = nlohmann::ordered_json;
using json = nlohmann::json;

// QDateTime holds milliseconds, so a written date reads back as the same instant.
double secondsSince1970(const QDateTime& date) {
    // 1700000000123 ms becomes 1700000000.123. The division rounds, but by far less than half a
    // millisecond, so the rounding in Fields::date finds the same whole number again.
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

ordered_json perAppJson(const std::map<QString, qint64>& perApp) {
    // Made an object at once, so that an empty map is written as {}. A default value would be
    // written as null, which Fields::perApp refuses.
    ordered_json object = ordered_json::object();
    for (const auto& [app, amount] : perApp)
        object[utf8(app)] = amount;
    return object;
}

ordered_json entryJson(const WidgetSnapshot::AppEntry& entry) {
    // nlohmann makes an object of a braced list only if each element is a pair that begins with a
    // string; otherwise the same braces give an array.
    ordered_json object = {{"id", utf8(entry.id)},
                           {"name", utf8(entry.name)},
                           {"colorHex", utf8(entry.colorHex)},
                           {"currency", utf8(entry.currency)},
                           {"todayMinor", entry.todayMinor},
                           {"yesterdaySameTimeMinor", entry.yesterdaySameTimeMinor},
                           {"todayAppMinor", entry.todayAppMinor},
                           {"yesterdaySameTimeAppMinor", entry.yesterdaySameTimeAppMinor},
                           {"todaySalesCount", entry.todaySalesCount}};
    // Without an icon the key is left out rather than written as null, though optionalBase64
    // accepts both.
    if (entry.iconPNG)
        object["iconPNG"] = entry.iconPNG->toBase64().toStdString();
    return object;
}

ordered_json bucketJson(const WidgetSnapshot::Bucket& bucket) {
    return {{"start", secondsSince1970(bucket.start)}, {"perApp", perAppJson(bucket.perApp)}};
}

ordered_json saleJson(const WidgetSnapshot::Sale& sale) {
    return {{"id", utf8(sale.id)},
            {"appID", utf8(sale.appID)},
            {"appName", utf8(sale.appName)},
            {"colorHex", utf8(sale.colorHex)},
            {"amountBaseMinor", sale.amountBaseMinor},
            {"amountAppMinor", sale.amountAppMinor},
            {"appCurrency", utf8(sale.appCurrency)},
            {"kind", utf8(sale.kind)},
            {"occurredAt", secondsSince1970(sale.occurredAt)}};
}

template <typename T, typename F> ordered_json arrayJson(const QList<T>& items, F itemJson) {
    // Made an array at once for the same reason as in perAppJson: an empty list must be [] and not
    // null, or Fields::list would fail the file.
    ordered_json array = ordered_json::array();
    for (const T& item : items)
        array.push_back(itemJson(item));
    return array;
}

// Readers of one required member each; a missing member or another type fails the whole file.
class Fields {
public:
    // Only a reference is kept, so the JSON value has to outlive this reader.
    explicit Fields(const json& object)
        : m_object(object) {}

    // Asks for the type again, so that a value that is no object fails even if no required member
    // was read.
    bool ok() const { return m_ok && m_object.is_object(); }

    // The pointer leads into the parsed document and is null once the failure is noted, so callers
    // need only return some value.
    const json* member(const char* key) {
        if (!m_object.is_object()) {
            m_ok = false;
            return nullptr;
        }
        const auto it = m_object.find(key);
        if (it == m_object.end()) {
            m_ok = false;
            return nullptr;
        }
        return &*it;
    }

    QString text(const char* key) {
        const json* value = member(key);
        if (!value || !value->is_string())
            return fail<QString>();
        return QString::fromStdString(value->get<std::string>());
    }

    qint64 integer(const char* key) {
        const json* value = member(key);
        if (!value)
            return 0;
        // A null member has already noted the failure; here it is a fraction, a text or a number
        // too large for qint64 that still has to be noted.
        const auto whole = integerValue(*value);
        return whole ? *whole : fail<qint64>();
    }

    bool boolean(const char* key) {
        const json* value = member(key);
        if (!value || !value->is_boolean())
            return fail<bool>();
        return value->get<bool>();
    }

    // Accepts whole numbers as well as fractions. The limit also keeps the product below in range:
    // 3e11 s is 3e14 ms, far inside qint64.
    QDateTime date(const char* key) {
        const json* value = member(key);
        if (!value || !value->is_number())
            return fail<QDateTime>();
        const double seconds = value->get<double>();
        // Beyond ±3×10^11 s (about ±9,500 years) QDateTime has no instant to give.
        if (!std::isfinite(seconds) || std::fabs(seconds) > 3e11)
            return fail<QDateTime>();
        // Rounds instead of cutting off, because 1700000000.123 times 1000 may come out just under
        // 1700000000123 and would lose a millisecond.
        return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), Qt::UTC);
    }

    // One amount that is not a whole number discards the complete map. The keys are not compared
    // with the snapshot's apps.
    std::map<QString, qint64> perApp(const char* key) {
        std::map<QString, qint64> result;
        const json* value = member(key);
        if (!value || !value->is_object())
            return fail<std::map<QString, qint64>>();
        for (const auto& [app, amount] : value->items()) {
            const auto whole = integerValue(amount);
            if (!whole)
                return fail<std::map<QString, qint64>>();
            result[QString::fromStdString(app)] = *whole;
        }
        return result;
    }

    // Looks the key up itself, because member() would count a missing key as a failure. Absent and
    // null both mean no icon; another type is an error.
    std::optional<QByteArray> optionalBase64(const char* key) {
        const auto it = m_object.find(key);
        if (it == m_object.end() || it->is_null())
            return std::nullopt;
        if (!it->is_string())
            return fail<std::optional<QByteArray>>();
        // Decoding stops at the first invalid character, so a damaged icon fails the file instead
        // of yielding altered bytes.
        auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(it->get<std::string>()),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail<std::optional<QByteArray>>();
        return *decoded;
    }

    // itemFromJson returns an optional; the first item without a value ends the loop and fails the
    // list, so a list is never returned with gaps as if it were good.
    template <typename T, typename F> QList<T> list(const char* key, F itemFromJson) {
        QList<T> result;
        const json* value = member(key);
        if (!value || !value->is_array())
            return fail<QList<T>>();
        result.reserve(static_cast<qsizetype>(value->size()));
        for (const json& item : *value) {
            auto parsed = itemFromJson(item);
            if (!parsed)
                return fail<QList<T>>();
            result.append(std::move(*parsed));
        }
        return result;
    }

private:
    // The unsigned case must come first, since nlohmann also calls unsigned numbers integers:
    // 9223372036854775808 would otherwise turn negative instead of being refused. A number with a
    // fraction part, even 5.0, gives none.
    static std::optional<qint64> integerValue(const json& value) {
        if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
                return std::nullopt;
            return static_cast<qint64>(value.get<std::uint64_t>());
        }
        if (value.is_number_integer())
            return value.get<std::int64_t>();
        return std::nullopt;
    }

    // Notes the failure and hands back a default value of the type the reader returns. That value
    // means nothing until ok() has been asked.
    template <typename T> T fail() {
        m_ok = false;
        return T{};
    }

    const json& m_object;
    // Goes from true to false and never back, so one check at the end covers all the reads.
    bool m_ok = true;
};

// Braced initializers run from first to last, so each member has been read before ok() is asked.
// Only types are checked: any text passes as an id, a colour or a currency.
std::optional<WidgetSnapshot::AppEntry> entryFromJson(const json& object) {
    Fields f(object);
    WidgetSnapshot::AppEntry entry{.id = f.text("id"),
                                   .name = f.text("name"),
                                   .colorHex = f.text("colorHex"),
                                   .currency = f.text("currency"),
                                   .todayMinor = f.integer("todayMinor"),
                                   .yesterdaySameTimeMinor = f.integer("yesterdaySameTimeMinor"),
                                   .todayAppMinor = f.integer("todayAppMinor"),
                                   .yesterdaySameTimeAppMinor = f.integer("yesterdaySameTimeAppMinor"),
                                   .todaySalesCount = f.integer("todaySalesCount"),
                                   .iconPNG = f.optionalBase64("iconPNG")};
    return f.ok() ? std::optional(std::move(entry)) : std::nullopt;
}

// A bucket with an empty perApp object is valid; one without the key is not.
std::optional<WidgetSnapshot::Bucket> bucketFromJson(const json& object) {
    Fields f(object);
    WidgetSnapshot::Bucket bucket{.start = f.date("start"), .perApp = f.perApp("perApp")};
    return f.ok() ? std::optional(std::move(bucket)) : std::nullopt;
}

// The kind is taken as plain text, so a name unknown to the reader does not fail the file.
std::optional<WidgetSnapshot::Sale> saleFromJson(const json& object) {
    Fields f(object);
    WidgetSnapshot::Sale sale{.id = f.text("id"),
                              .appID = f.text("appID"),
                              .appName = f.text("appName"),
                              .colorHex = f.text("colorHex"),
                              .amountBaseMinor = f.integer("amountBaseMinor"),
                              .amountAppMinor = f.integer("amountAppMinor"),
                              .appCurrency = f.text("appCurrency"),
                              .kind = f.text("kind"),
                              .occurredAt = f.date("occurredAt")};
    return f.ok() ? std::optional(std::move(sale)) : std::nullopt;
}

} // namespace

// Takes icons along as Base64, which makes them a third larger: 3000 bytes become 4000 characters.
// They count toward the size limit that WidgetSnapshot::read sets.
ordered_json toJson(const WidgetSnapshot& snapshot) {
    return {{"generatedAt", secondsSince1970(snapshot.generatedAt)},
            {"baseCurrency", utf8(snapshot.baseCurrency)},
            {"todayTotalMinor", snapshot.todayTotalMinor},
            {"yesterdaySameTimeMinor", snapshot.yesterdaySameTimeMinor},
            {"todaySalesCount", snapshot.todaySalesCount},
            {"apps", arrayJson(snapshot.apps, entryJson)},
            {"hourly", arrayJson(snapshot.hourly, bucketJson)},
            {"daily", arrayJson(snapshot.daily, bucketJson)},
            {"recentSales", arrayJson(snapshot.recentSales, saleJson)},
            {"privacyMode", snapshot.privacyMode}};
}

// Gives compact text without line breaks and leaves characters beyond ASCII as UTF-8. With the
// default error handler, dump would throw on invalid UTF-8.
std::string encodedWidgetSnapshot(const WidgetSnapshot& snapshot) {
    // Names typed by users may hold invalid UTF-16; replacing beats failing the whole write.
    return toJson(snapshot).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The lists are parsed while the snapshot is being built. A failure does not stop the later
// members from being read; it only makes the result none.
std::optional<WidgetSnapshot> widgetSnapshotFromJson(const json& object) {
    Fields f(object);
    WidgetSnapshot snapshot{.generatedAt = f.date("generatedAt"),
                            .baseCurrency = f.text("baseCurrency"),
                            .todayTotalMinor = f.integer("todayTotalMinor"),
                            .yesterdaySameTimeMinor = f.integer("yesterdaySameTimeMinor"),
                            .todaySalesCount = f.integer("todaySalesCount"),
                            .apps = f.list<WidgetSnapshot::AppEntry>("apps", entryFromJson),
                            .hourly = f.list<WidgetSnapshot::Bucket>("hourly", bucketFromJson),
                            .daily = f.list<WidgetSnapshot::Bucket>("daily", bucketFromJson),
                            .recentSales = f.list<WidgetSnapshot::Sale>("recentSales", saleFromJson),
                            .privacyMode = f.boolean("privacyMode")};
    return f.ok() ? std::optional(std::move(snapshot)) : std::nullopt;
}

// The last argument turns exceptions off, so malformed or empty input comes back as a discarded
// value. Valid JSON whose root is no object gets past this check and is refused by Fields::ok().
std::optional<WidgetSnapshot> decodedWidgetSnapshot(const QByteArray& bytes) {
    const json parsed = json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return widgetSnapshotFromJson(parsed);
}
