#include "platform/redaction.h"

#include "platform/secretvalues.h"

#include <QList>
#include <QRegularExpression>

namespace {

struct Rule {
    QRegularExpression pattern;
    QString replacement; // "\\1" refers to the first capture group
};

QList<Rule> compiledRules() {
    // A base64 character also as it reads percent-encoded or JSON-escaped, the same with base64url's two,
    // padding likewise, and a line break as it is, JSON-escaped or percent-encoded.
    const QString base64 = QStringLiteral(R"((?:[A-Za-z0-9+/]|%2[BbFf]|\\/))");
    const QString base64Any = QStringLiteral(R"((?:[A-Za-z0-9+/_\-=]|%2[BbFf]|%3[Dd]|\\/))");
    const QString padding = QStringLiteral(R"((?:=|%3[Dd]))");
    const QString lineBreak = QStringLiteral(R"((?:\r?\n|(?:\\r)?\\n|(?:%0[Dd])?%0[Aa]))");
    // A private key in PEM, also with its line breaks escaped inside JSON (a service account), and also
    // when the message ends before its END line; its body alone, as two or more base64 lines of 64
    // characters and a last shorter one. Then the key prefixes of the supported providers: Stripe's secret,
    // restricted, publishable and webhook keys, Polar's tokens, Paddle's keys, Razorpay's keys, Shopify's
    // access tokens and shared secrets, Creem's keys and Whop's webhook secrets; webhook secrets may carry
    // base64 after their prefix, percent-encoded or JSON-escaped too. A prefix may follow a digit, as in
    // "Bearer%20sk_…". Last, 24 or more letters and digits mixed, such as Razorpay's key secret, which has
    // no prefix, and 24 or more letters given as the value of a secret, key, token or password.
    const QList<std::pair<QString, QString>> table = {
        {QStringLiteral(
             R"(-----BEGIN [A-Z0-9 ]*PRIVATE KEY-----(?s:.*?)(?:-----END [A-Z0-9 ]*PRIVATE KEY-----|$))"),
         QStringLiteral("[private key]")},
        {QStringLiteral("(?:%1{64}%2){2,}%1{0,64}%3{0,2}").arg(base64, lineBreak, padding),
         QStringLiteral("[private key]")},
        {QStringLiteral(R"((?<![A-Za-z])(?:sk|rk|pk|whsec|polar|pdl|rzp|shpat|shpss|creem|ws)_)") +
             base64Any + QStringLiteral("{6,}"),
         QStringLiteral("[key]")},
        {QStringLiteral(R"((?i)\b(bearer|basic)(\s+|%20)(?:[A-Za-z0-9._~]|)") + base64Any +
             QStringLiteral("){8,}"),
         QStringLiteral("\\1\\2[token]")},
        {QStringLiteral(R"(\beyJ[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,})"),
         QStringLiteral("[jws]")},
        {QStringLiteral(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})"), QStringLiteral("[email]")},
        {QStringLiteral(R"((https?://[^\s?#]+)\?[^\s#]+)"), QStringLiteral("\\1?[query]")},
        {QStringLiteral(R"(\b[A-Fa-f0-9]{32,}\b)"), QStringLiteral("[hex]")},
        {QStringLiteral(R"((?:[A-Za-z0-9+/_\-]|%2[BbFf]|\\/){32,})") + padding + QStringLiteral("{0,2}"),
         QStringLiteral("[blob]")},
        {QStringLiteral(R"(\b(?=[A-Za-z]*[0-9])(?=[0-9]*[A-Za-z])[A-Za-z0-9]{24,}\b)"),
         QStringLiteral("[blob]")},
        {QStringLiteral(
             R"((?i)((?:secret|key|token|password)\\?["']?\s*[:=]\s*\\?["']?)[A-Za-z]{24,}(?![A-Za-z0-9]))"),
         QStringLiteral("\\1[blob]")},
    };
    QList<Rule> rules;
    for (const auto& [pattern, replacement] : table) {
        QRegularExpression expression(pattern);
        if (expression.isValid()) {
            expression.optimize();
            rules.append({expression, replacement});
        }
    }
    return rules;
}

// PCRE2 refuses text with a lone surrogate and then matches nothing, which would leave every secret of
// the message in place; such a half character becomes the replacement character first.
QString withoutLoneSurrogates(const QString& message) {
    QString text = message;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

QString redactedLogMessage(const QString& message) {
    static const QList<Rule> rules = compiledRules();
    // Secrets known by value first: each then reads as one placeholder, whatever its shape.
    QString text = SecretValues::hidden(withoutLoneSurrogates(message));
    for (const Rule& rule : rules)
        text.replace(rule.pattern, rule.replacement);
    return text;
}
