#pragma once

#include "platform/userfacingerror.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace ForwardURL {

// Why an entered forwarding URL was refused; `message` is shown beside the field.
class Problem : public TypedError<Problem> {
public:
    explicit Problem(QString message)
        : TypedError(message)
        , m_message(std::move(message)) {}

    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Checks a forwarding URL that the user typed: a full https URL without credentials, on a host other than the
// relay's. No value for an entry that is blank after trimming. Throws Problem.
std::optional<QUrl> validateForwardURL(const QString& text, const QUrl& relayBaseURL);

} // namespace ForwardURL
