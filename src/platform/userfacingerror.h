#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

// Base of every error the system reports: what() is the fixed user-facing text. Deriving from
// QException lets the typed error survive a hop through QtConcurrent.
class UserFacingError : public QException {
public:
    explicit UserFacingError(QString text)
        : m_text(std::move(text))
        , m_utf8(m_text.toUtf8()) {}

    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// Gives each concrete error the clone()/raise() pair QException needs to rethrow it with its own type.
template <typename Derived, typename Base = UserFacingError> class TypedError : public Base {
public:
    using Base::Base;

    void raise() const override { throw static_cast<const Derived&>(*this); }
    QException* clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
};
