#include "providers/http/graphqlcomments.h"

namespace {

bool tripleQuoteAt(QStringView text, qsizetype i) {
    return text.sliced(i).startsWith(u"\"\"\"");
}

} // namespace

QString stripGraphQLComments(QStringView query) {
    QString result;
    result.reserve(query.size());
    qsizetype i = 0;
    const qsizetype n = query.size();
    while (i < n) {
        const QChar c = query[i];
        if (c == u'"' && tripleQuoteAt(query, i)) {
            result += u"\"\"\"";
            i += 3;
            while (i < n) {
                if (query[i] == u'\\' && i + 1 < n && tripleQuoteAt(query, i + 1)) {
                    result += u"\\\"\"\"";
                    i += 4;
                } else if (tripleQuoteAt(query, i)) {
                    result += u"\"\"\"";
                    i += 3;
                    break;
                } else {
                    result += query[i++];
                }
            }
        } else if (c == u'"') {
            result += c;
            ++i;
            while (i < n) {
                const QChar inside = query[i++];
                result += inside;
                if (inside == u'\\' && i < n)
                    result += query[i++];
                else if (inside == u'"' || inside == u'\n')
                    break;
            }
        } else if (c == u'#') {
            while (i < n && query[i] != u'\n' && query[i] != u'\r')
                ++i;
            result += u' ';
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}
