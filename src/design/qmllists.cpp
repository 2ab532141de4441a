#include "design/qmllists.h"

QList<qint64> integerList(const QVariantList& list) {
    QList<qint64> numbers;
    numbers.reserve(list.size());
    for (const QVariant& value : list)
        numbers.append(value.toLongLong());
    return numbers;
}
