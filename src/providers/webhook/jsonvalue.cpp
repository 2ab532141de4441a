/*
 * Gives tolerant, typed reads of a parsed document. Each JSONValue pairs a shared hold on the
 * whole document with a pointer to one node inside it; the index operators move to a child node,
 * and the readers convert the current one. A null pointer marks an absent value, and each reader
 * tests it first, which is what lets lookups chain. Numbers sent as text go through the strict
 * parsers of the number grammar, and date works on text alone.
 */
#include "providers/webhook/jsonvalue.h"

#include "providers/webhook/numbergrammar.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>

// m_document is declared before m_node and so is set first, which lets m_node point into it.
JSONValue::JSONValue(nlohmann::json json)
    : m_document(std::make_shared<const nlohmann::json>(std::move(json)))
    , m_node(m_document.get()) {}

std::optional<JSONValue> JSONValue::parse(QByteArrayView bytes) {
    // The last two arguments mean no callback and no exceptions, so bad text comes back as a
    // discarded value.
    nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return JSONValue(std::move(json));
}

JSONValue JSONValue::operator[](std::string_view key) const {
    if (!m_node || !m_node->is_object())
        return {};
    const auto member = m_node->find(key);
    if (member == m_node->end())
        return {};
    // The child takes its own share of the document, so its pointer stays valid after the parent
    // value is gone.
    return {m_document, &*member};
}

JSONValue JSONValue::operator[](qsizetype index) const {
    if (!m_node || !m_node->is_array() || index < 0 || static_cast<size_t>(index) >= m_node->size())
        return {};
    return {m_document, &(*m_node)[static_cast<size_t>(index)]};
}

std::optional<QString> JSONValue::string() const {
    if (!m_node || !m_node->is_string())
        return std::nullopt;
    return QString::fromStdString(m_node->get_ref<const std::string&>());
}

QList<JSONValue> JSONValue::array() const {
    QList<JSONValue> elements;
    if (!m_node || !m_node->is_array())
        return elements;
    elements.reserve(static_cast<qsizetype>(m_node->size()));
    for (const nlohmann::json& element : *m_node)
        elements.append(JSONValue(m_document, &element));
    return elements;
}

std::optional<double> JSONValue::doubleValue() const {
    if (!m_node)
        return std::nullopt;
    if (m_node->is_boolean())
        return m_node->get<bool>() ? 1.0 : 0.0;
    if (m_node->is_number())
        return m_node->get<double>();
    if (m_node->is_string())
        return parseFloatingPointLiteral(QString::fromStdString(m_node->get_ref<const std::string&>()));
    return std::nullopt;
}

std::optional<qint64> JSONValue::int64() const {
    if (!m_node)
        return std::nullopt;
    if (m_node->is_boolean())
        return m_node->get<bool>() ? 1 : 0;
    // is_number_integer is also true for unsigned numbers; they are kept out here because they
    // need the upper bound check below.
    if (m_node->is_number_integer() && !m_node->is_number_unsigned())
        return m_node->get<qint64>();
    if (m_node->is_number_unsigned()) {
        const auto value = m_node->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(value);
    }
    if (m_node->is_number_float()) {
        // The fraction is cut before the range test, so -2.9 becomes -2. The test is negated so
        // that a NaN, which fails both comparisons, is refused too.
        const double truncated = std::trunc(m_node->get<double>());
        // 2^63 is exact in a double; anything at or beyond it does not fit.
        if (!(truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0))
            return std::nullopt;
        return static_cast<qint64>(truncated);
    }
    if (m_node->is_string())
        return parseSignedInteger(QString::fromStdString(m_node->get_ref<const std::string&>()));
    return std::nullopt;
}

std::optional<bool> JSONValue::boolean() const {
    if (!m_node || !m_node->is_boolean())
        return std::nullopt;
    return m_node->get<bool>();
}

std::optional<QString> JSONValue::idString() const {
    if (auto text = string())
        return text;
    // On anything but an object the lookup gives an empty value, whose string is none, so no kind
    // check is needed.
    return (*this)["id"].string();
}

namespace {

std::optional<QDateTime> utcDateTime(const QRegularExpressionMatch& match, int offsetSeconds,
                                     qint64 fractionMilliseconds) {
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // The patterns check only digit counts; February 30 or a second of 60 is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime result(date, time, Qt::UTC);
    // Local time minus its offset is UTC: 12:00 at +02:00 has an offset of 7200 seconds and gives
    // 10:00.
    return result.addSecs(-offsetSeconds).addMSecs(fractionMilliseconds);
}

} // namespace

std::optional<QDateTime> JSONValue::date(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    static const QRegularExpression iso(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\.([0-9]{1,9}))?(?:(Z)|([+-])([0-9]{2}):?([0-9]{2}))$)"));
    static const QRegularExpression plain(
        QStringLiteral(R"(^([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]{2}):([0-9]{2}):([0-9]{2})$)"));

    if (const auto match = iso.match(*text); match.hasMatch()) {
        int offset = 0;
        // Group 8 holds the "Z". When it is empty, groups 9 to 11 hold the sign, hours and
        // minutes.
        if (match.captured(8).isEmpty()) {
            const int hours = match.captured(10).toInt();
            const int minutes = match.captured(11).toInt();
            if (hours > 23 || minutes > 59)
                return std::nullopt;
            offset = (hours * 3600 + minutes * 60) * (match.captured(9) == u"-" ? -1 : 1);
        }
        // Milliseconds are all a date-time keeps; finer digits are dropped.
        const QString fraction = match.captured(7);
        // Two zeros are added before cutting to three digits, so "5" becomes "500" and means 500
        // ms, while "1239" gives 123.
        const qint64 milliseconds =
            fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toLongLong();
        return utcDateTime(match, offset, milliseconds);
    }
    if (const auto match = plain.match(*text); match.hasMatch())
        return utcDateTime(match, 0, 0);
    return std::nullopt;
}
