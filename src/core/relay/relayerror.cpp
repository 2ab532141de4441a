/*
 * Builds the relay's errors: each factory pairs a case with the text for the user, and only http
 * carries a status and a body.
 */
#include "core/relay/relayerror.h"

#include <QRegularExpression>

RelayError::RelayError(Case errorCase, int status, QString body, QString text)
    : TypedError(std::move(text))
    , m_case(errorCase)
    , m_status(status)
    , m_body(std::move(body)) {}

namespace {

// Screens show the text: of what the relay said, only its first line and at most 200 characters.
constexpr qsizetype shownBodyLength = 200;

QString shownBody(const QString& body) {
    const qsizetype lineEnd = body.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    // The cut comes before the trim: a line of 250 characters becomes 200, then loses its outer
    // spaces. A body that starts with a line break yields nothing.
    return body.left(lineEnd < 0 ? body.size() : lineEnd).left(shownBodyLength).trimmed();
}

} // namespace

RelayError RelayError::http(int status, QString body) {
    QString text = QStringLiteral("Relay returned HTTP %1").arg(status);
    if (const QString shown = shownBody(body); !shown.isEmpty())
        text += QStringLiteral(": ") + shown;
    // The error keeps the whole body, not the shortened one.
    return {Case::http, status, std::move(body), std::move(text)};
}

RelayError RelayError::badResponse() {
    return {Case::badResponse, 0, {}, QStringLiteral("Unexpected answer from the relay.")};
}

RelayError RelayError::notRegistered() {
    return {Case::notRegistered, 0, {}, QStringLiteral("This computer isn't registered with the relay yet.")};
}
