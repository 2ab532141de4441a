#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Money, change and region texts for the controls; a fraction of none arrives from QML as null.
class Formats : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // `wholeUnitsAbove` is a number of major units, or null for none.
    Q_INVOKABLE QString amount(qint64 minor, const QString& currency, bool showSign, bool compact,
                               const QVariant& wholeUnitsAbove, bool privacy) const;

    Q_INVOKABLE QVariant deltaFraction(qint64 current, qint64 previous) const;
    Q_INVOKABLE QString deltaTitle(const QVariant& fraction) const;
    Q_INVOKABLE QString deltaAccessibilityLabel(const QVariant& fraction) const;

    // A share as a whole percentage, no sign.
    Q_INVOKABLE QString share(double fraction) const;
    Q_INVOKABLE QString integer(qint64 value) const;
    // A count without grouping separators.
    Q_INVOKABLE QString count(qint64 value) const;
    // The region's flag, or the white flag when the code has none.
    Q_INVOKABLE QString countryFlag(const QString& code) const;
    Q_INVOKABLE QString countryName(const QString& code) const;
};
