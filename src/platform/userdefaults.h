#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>
#include <variant>

// Typed preferences kept as one JSON file, with an in-memory registration domain that answers for keys the
// user never set. Main thread only. Types survive a round trip: integers stay integers, bytes stay bytes.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    using Value = std::variant<bool, qint64, double, QString, QByteArray, QDateTime, QStringList>;

    explicit UserDefaults(QString filePath, QObject* parent = nullptr);

    // The process's store: $XDG_CONFIG_HOME/pennyloft/defaults.json.
    static UserDefaults& standard();

    // The stored value, else the registered one.
    std::optional<Value> value(const QString& key) const;
    bool hasStoredValue(const QString& key) const;

    // Each reader answers only for a value of its own type (a double also reads as a whole integer when it is
    // one).
    std::optional<bool> boolean(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    std::optional<double> real(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> bytes(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;
    std::optional<QStringList> stringList(const QString& key) const;

    void set(const QString& key, Value value);
    void remove(const QString& key);
    void registerDefaults(const std::map<QString, Value>& defaults);

    const QString& filePath() const { return m_filePath; }

signals:
    void changed(const QString& key);

private:
    void load();
    void save() const;

    QString m_filePath;
    std::map<QString, Value> m_stored;
    // Stored values of a JSON shape no reader has a type for, as their compact JSON text: a save writes
    // them back as they were.
    std::map<QString, std::string> m_untyped;
    std::map<QString, Value> m_registered;
};
