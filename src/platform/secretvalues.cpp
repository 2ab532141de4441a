#include "platform/secretvalues.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// Values longer than this are matched as they are only: a pattern of alternatives per character grows too
// large to compile (a whole service-account file is a few kilobytes).
constexpr qsizetype longestEncodedForm = 512;

QString hexPattern(uint value, int digits) {
    // Either case, for encoders that write %2f or \u002f.
    QString pattern;
    for (const QChar digit : QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'))) {
        if (digit.isLetter())
            pattern += u'[' + digit.toLower() + digit.toUpper() + u']';
        else
            pattern += digit;
    }
    return pattern;
}

// One character of the secret in every form an encoder may give it: as it is, as %XX per UTF-8 byte, as a
// JSON \uXXXX escape per UTF-16 unit, and as JSON's short escape of a solidus, quote or backslash.
QString characterPattern(const QString& character) {
    const QString literal = QRegularExpression::escape(character);
    if (character.size() == 1 && character[0].isLetterOrNumber() && character[0].unicode() < 0x80)
        return literal;
    QStringList forms{literal};
    QString percent;
    for (const char byte : character.toUtf8())
        percent += u'%' + hexPattern(uchar(byte), 2);
    forms.append(percent);
    QString unicode;
    for (const QChar unit : character)
        unicode += QStringLiteral("\\\\u") + hexPattern(unit.unicode(), 4);
    forms.append(unicode);
    if (character == u"/" || character == u"\"" || character == u"\\")
        forms.append(QStringLiteral("\\\\") + literal);
    return QStringLiteral("(?:") + forms.join(u'|') + u')';
}

QRegularExpression patternFor(const QString& secret) {
    if (secret.size() > longestEncodedForm)
        return QRegularExpression(QRegularExpression::escape(secret));
    QString pattern;
    for (qsizetype i = 0; i < secret.size(); ++i) {
        const qsizetype length = secret[i].isHighSurrogate() && i + 1 < secret.size() ? 2 : 1;
        pattern += characterPattern(secret.mid(i, length));
        i += length - 1;
    }
    QRegularExpression expression(pattern);
    if (!expression.isValid())
        return QRegularExpression(QRegularExpression::escape(secret));
    expression.optimize();
    return expression;
}

// Written by whichever thread reads the keyring, read by whichever thread logs.
struct Registry {
    QMutex mutex;
    QSet<QString> values;
    QList<QRegularExpression> patterns; // longest value first, so a secret inside another leaves no part
    QList<qsizetype> lengths;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

namespace SecretValues {

void remember(const QString& secret) {
    const QString value = secret.trimmed();
    if (value.size() < minimumLength)
        return;
    Registry& r = registry();
    {
        QMutexLocker lock(&r.mutex);
        if (r.values.contains(value))
            return;
    }
    // Compiled outside the lock: loggers on other threads need not wait for it.
    const QRegularExpression pattern = patternFor(value);
    QMutexLocker lock(&r.mutex);
    if (r.values.contains(value))
        return;
    r.values.insert(value);
    const auto at = std::lower_bound(r.lengths.begin(), r.lengths.end(), value.size(), std::greater<>());
    const qsizetype index = at - r.lengths.begin();
    r.lengths.insert(index, value.size());
    r.patterns.insert(index, pattern);
}

QString hidden(const QString& text) {
    Registry& r = registry();
    QList<QRegularExpression> patterns;
    {
        QMutexLocker lock(&r.mutex);
        patterns = r.patterns;
    }
    QString result = text;
    for (const QRegularExpression& pattern : patterns)
        result.replace(pattern, QStringLiteral("[secret]"));
    return result;
}

} // namespace SecretValues
