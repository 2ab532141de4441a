#pragma once

#include <QString>

#include <optional>

// Health of one payment source, kept in the record as statusRaw and statusMessage.
struct SourceStatus {
    enum class Case { connected, waiting, error };

    Case status = Case::waiting;
    QString message; // only for error

    static SourceStatus connected() { return {Case::connected, {}}; }
    static SourceStatus waiting() { return {Case::waiting, {}}; }
    static SourceStatus error(QString message) { return {Case::error, std::move(message)}; }

    // Never fails: unknown text reads as waiting; an error without a stored message says "Unknown error".
    static SourceStatus fromStored(const QString& statusRaw, const std::optional<QString>& statusMessage);

    QString statusRaw() const;
    // The message is stored only for an error.
    std::optional<QString> statusMessage() const;

    bool operator==(const SourceStatus&) const = default;
};
