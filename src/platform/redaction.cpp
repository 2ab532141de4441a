#include "platform/redaction.h"

#include <QList>
#include <QRegularExpression>

namespace {

struct Rule {
    QRegularExpression pattern;
    QString replacement; // "\\1" refers to the first capture group
};

QList<Rule> compiledRules() {
    // A private key in PEM, also with its line breaks escaped inside JSON (a service account), and also
    // when the message ends before its END line. Then the key prefixes of the supported providers:
    // Stripe's secret, restricted, publishable and webhook keys, Polar's tokens, Paddle's keys, Razorpay's
    // keys, Shopify's access tokens and shared secrets, Creem's keys and Whop's webhook secrets; webhook
    // secrets may carry base64 after their prefix. A prefix may follow a digit, as in "Bearer%20sk_…".
    // Last, 24 or more letters and digits mixed, such as Razorpay's key secret, which has no prefix.
    const QList<std::pair<const char*, const char*>> table = {
        {R"(-----BEGIN [A-Z0-9 ]*PRIVATE KEY-----(?s:.*?)(?:-----END [A-Z0-9 ]*PRIVATE KEY-----|$))",
         "[private key]"},
        {R"((?<![A-Za-z])(?:sk|rk|pk|whsec|polar|pdl|rzp|shpat|shpss|creem|ws)_[A-Za-z0-9_\-+/=]{6,})",
         "[key]"},
        {R"((?i)\b(bearer|basic)(\s+|%20)[A-Za-z0-9._~+/=\-]{8,})", "\\1\\2[token]"},
        {R"(\beyJ[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,})", "[jws]"},
        {R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})", "[email]"},
        {R"((https?://[^\s?#]+)\?[^\s#]+)", "\\1?[query]"},
        {R"(\b[A-Fa-f0-9]{32,}\b)", "[hex]"},
        {R"([A-Za-z0-9+/_\-]{32,}={0,2})", "[blob]"},
        {R"(\b(?=[A-Za-z]*[0-9])(?=[0-9]*[A-Za-z])[A-Za-z0-9]{24,}\b)", "[blob]"},
    };
    QList<Rule> rules;
    for (const auto& [pattern, replacement] : table) {
        QRegularExpression expression(QString::fromLatin1(pattern));
        if (expression.isValid()) {
            expression.optimize();
            rules.append({expression, QString::fromLatin1(replacement)});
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
    QString text = withoutLoneSurrogates(message);
    for (const Rule& rule : rules)
        text.replace(rule.pattern, rule.replacement);
    return text;
}
