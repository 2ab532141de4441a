#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The accessibility descriptions of charts, as the text QML puts in Accessible.description.
class ChartDescriptions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Rows are {provider: stored provider text, total: minor units}.
    Q_INVOKABLE QString providerShare(const QVariantList& rows) const;
    // Lines are {name, points: [{date, value}]}, values in major units of `currency`.
    Q_INVOKABLE QString revenue(const QString& title, const QString& currency, const QVariantList& lines,
                                bool privacy) const;
};
