/*
 * Holds typed preferences in memory and mirrors them to one JSON file. The constructor loads the
 * file, sorting each key into m_stored when decode finds a type for it and into m_untyped
 * otherwise. A set or remove that alters something rewrites the whole file, then emits changed.
 * Reads go through value(), which looks at stored values before registered ones, and then check
 * the type; registered values are never written out.
 */
#include "platform/userdefaults.h"

#include "platform/log.h"
#include "platform/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using json = nlohmann::json;

// Bytes and dates have no JSON type of their own; they are written as one-member tagged objects.
constexpr const char* bytesTag = "bytes";
constexpr const char* dateTag = "date";

json encode(const UserDefaults::Value& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, qint64> || std::is_same_v<T, double>) {
                return v;
            } else if constexpr (std::is_same_v<T, QString>) {
                return v.toStdString();
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                return json{{bytesTag, v.toBase64().toStdString()}};
            } else if constexpr (std::is_same_v<T, QDateTime>) {
                // Only the instant is kept, in milliseconds: 12:00 at UTC+2 is read back as 10:00
                // UTC.
                return json{{dateTag, v.toMSecsSinceEpoch()}};
            } else {
                // QStringList is the one alternative left for this branch.
                json list = json::array();
                for (const QString& item : v)
                    list.push_back(item.toStdString());
                return list;
            }
        },
        value);
}

// Finds the type from the JSON shape alone. Integers and floats stay apart because the library
// writes the double 2.0 as 2.0, not 2. An empty result tells load to keep the node as text.
std::optional<UserDefaults::Value> decode(const json& node) {
    if (node.is_boolean())
        return node.get<bool>();
    if (node.is_number_integer())
        return static_cast<qint64>(node.get<std::int64_t>());
    if (node.is_number_float())
        return node.get<double>();
    if (node.is_string())
        return QString::fromStdString(node.get<std::string>());
    if (node.is_array()) {
        QStringList list;
        for (const json& item : node) {
            // One item that is no string makes the whole array untyped, so a save does not drop
            // that item.
            if (!item.is_string())
                return std::nullopt;
            list.append(QString::fromStdString(item.get<std::string>()));
        }
        return list;
    }
    // A tagged value has exactly one member; an object with "bytes" and anything else is left
    // untyped.
    if (node.is_object() && node.size() == 1) {
        if (node.contains(bytesTag) && node[bytesTag].is_string()) {
            const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(node[bytesTag]),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                return *decoded;
        }
        if (node.contains(dateTag) && node[dateTag].is_number_integer())
            return QDateTime::fromMSecsSinceEpoch(node[dateTag].get<qint64>(), Qt::UTC);
    }
    return std::nullopt;
}

template <typename T> std::optional<T> as(const std::optional<UserDefaults::Value>& value) {
    if (value && std::holds_alternative<T>(*value))
        return std::get<T>(*value);
    return std::nullopt;
}

} // namespace

UserDefaults::UserDefaults(QString filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(std::move(filePath)) {
    load();
}

UserDefaults& UserDefaults::standard() {
    // Made on first use, which also reads the file, and never deleted, so the reference stays
    // valid during static destruction.
    static UserDefaults* instance =
        new UserDefaults(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                             .filePath(QStringLiteral("pennyloft/defaults.json")));
    return *instance;
}

std::optional<UserDefaults::Value> UserDefaults::value(const QString& key) const {
    // A stored value hides the registered one even when its type differs: a stored string makes
    // boolean() empty although a bool is registered. A key in m_untyped is not seen here, so its
    // registered value answers.
    if (auto it = m_stored.find(key); it != m_stored.end())
        return it->second;
    if (auto it = m_registered.find(key); it != m_registered.end())
        return it->second;
    return std::nullopt;
}

bool UserDefaults::hasStoredValue(const QString& key) const {
    return m_stored.contains(key);
}

std::optional<bool> UserDefaults::boolean(const QString& key) const {
    return as<bool>(value(key));
}

std::optional<qint64> UserDefaults::integer(const QString& key) const {
    const auto stored = value(key);
    if (auto whole = as<qint64>(stored))
        return whole;
    // 5.0 reads as 5, while 5.5, NaN and infinity give nothing. The bound lies just below 2^63,
    // about 9.22e18, so the cast cannot overflow.
    if (auto real = as<double>(stored);
        real && std::isfinite(*real) && std::trunc(*real) == *real && std::fabs(*real) < 9.2e18)
        return static_cast<qint64>(*real);
    return std::nullopt;
}

std::optional<double> UserDefaults::real(const QString& key) const {
    const auto stored = value(key);
    if (auto real = as<double>(stored))
        return real;
    // A stored 3 reads as 3.0; whole numbers beyond 2^53 may be rounded to the nearest double.
    if (auto whole = as<qint64>(stored))
        return static_cast<double>(*whole);
    return std::nullopt;
}

std::optional<QString> UserDefaults::string(const QString& key) const {
    return as<QString>(value(key));
}

std::optional<QByteArray> UserDefaults::bytes(const QString& key) const {
    return as<QByteArray>(value(key));
}

std::optional<QDateTime> UserDefaults::date(const QString& key) const {
    return as<QDateTime>(value(key));
}

std::optional<QStringList> UserDefaults::stringList(const QString& key) const {
    return as<QStringList>(value(key));
}

void UserDefaults::set(const QString& key, Value value) {
    // An equal value causes neither a write nor a signal. The type counts too: the double 1.0
    // replaces the integer 1.
    if (auto it = m_stored.find(key); it != m_stored.end() && it->second == value)
        return;
    // A key is in m_stored or in m_untyped, not in both.
    m_untyped.erase(key);
    m_stored[key] = std::move(value);
    save();
    emit changed(key);
}

void UserDefaults::remove(const QString& key) {
    // The sum runs both erases, which a short-circuiting || would not. Afterwards a registered
    // value, if there is one, answers for the key again.
    if (m_stored.erase(key) + m_untyped.erase(key) == 0)
        return;
    save();
    emit changed(key);
}

// Touches memory only, without a write or a changed signal; registering a key again replaces its
// earlier default.
void UserDefaults::registerDefaults(const std::map<QString, Value>& defaults) {
    for (const auto& [key, value] : defaults)
        m_registered[key] = value;
}

void UserDefaults::load() {
    // Preferences name the user's relay and habits: narrowed also when an earlier version left them open.
    PrivateFiles::tighten(QFileInfo(m_filePath).absolutePath());
    PrivateFiles::tighten(m_filePath);
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(Log::app) << "Preferences could not be read:" << file.errorString();
        return;
    }
    // Parse errors do not throw; an empty or broken file gives a discarded value, which the object
    // test below turns away.
    const json root = json::parse(file.readAll().toStdString(), nullptr, false);
    if (!root.is_object()) {
        qCWarning(Log::app) << "Preferences file is not a JSON object; starting from the defaults";
        return;
    }
    for (const auto& [key, node] : root.items()) {
        if (auto value = decode(node))
            m_stored[QString::fromStdString(key)] = std::move(*value);
        else
            m_untyped[QString::fromStdString(key)] = node.dump();
    }
}

void UserDefaults::save() const {
    json root = json::object();
    // This text came from dump() in load, so it parses again without error.
    for (const auto& [key, text] : m_untyped)
        root[key.toStdString()] = json::parse(text);
    for (const auto& [key, value] : m_stored)
        root[key.toStdString()] = encode(value);
    PrivateFiles::makeFolder(QFileInfo(m_filePath).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one on commit(). The permissions
    // are set before any content is written, and a failed step skips commit(), which leaves the
    // old preferences in place.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(PrivateFiles::fileMode) ||
        file.write(QByteArray::fromStdString(root.dump(2))) < 0 || !file.commit()) {
        qCWarning(Log::app) << "Preferences could not be written:" << file.errorString();
    }
}
