#include "platform/secretvalues.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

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

QString patternFor(const QString& secret) {
    const QString literal = QRegularExpression::escape(secret);
    if (secret.size() > longestEncodedForm)
        return literal;
    QString pattern;
    for (qsizetype i = 0; i < secret.size(); ++i) {
        const qsizetype length = secret[i].isHighSurrogate() && i + 1 < secret.size() ? 2 : 1;
        pattern += characterPattern(secret.mid(i, length));
        i += length - 1;
    }
    return QRegularExpression(pattern).isValid() ? pattern : literal;
}

QRegularExpression compiled(const QString& pattern) {
    QRegularExpression expression(pattern);
    expression.optimize();
    return expression;
}

// Written by whichever thread reads the keyring, read by whichever thread logs.
struct Registry {
    QMutex mutex;
    QSet<QString> values;
    // Longest value first, so that a secret inside another leaves no part of the longer one.
    QList<std::pair<qsizetype, QString>> patterns;
    // One expression for all, so that a line is scanned once; one each should all together not compile.
    QList<QRegularExpression> expressions;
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
    const QString pattern = patternFor(value);
    // A secret is learned a few times in a run: loggers may wait for it to be compiled.
    QMutexLocker lock(&r.mutex);
    if (r.values.contains(value))
        return;
    r.values.insert(value);
    const auto at = std::find_if(r.patterns.begin(), r.patterns.end(),
                                 [&](const auto& known) { return known.first < value.size(); });
    r.patterns.insert(at, {value.size(), pattern});
    QStringList alternatives;
    for (const auto& known : r.patterns)
        alternatives.append(QStringLiteral("(?:") + known.second + u')');
    const QRegularExpression all = compiled(alternatives.join(u'|'));
    r.expressions.clear();
    if (all.isValid()) {
        r.expressions.append(all);
        return;
    }
    for (const auto& known : r.patterns)
        r.expressions.append(compiled(known.second));
}

QString hidden(const QString& text) {
    Registry& r = registry();
    QList<QRegularExpression> expressions;
    {
        QMutexLocker lock(&r.mutex);
        expressions = r.expressions;
    }
    QString result = text;
    for (const QRegularExpression& expression : expressions)
        result.replace(expression, QStringLiteral("[secret]"));
    return result;
}

} // namespace SecretValues
