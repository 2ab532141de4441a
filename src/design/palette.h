#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The app colours and the four semantic colours, for QML as "Colors" (QtQuick already has a Palette type).
class Palette : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Colors)
    QML_SINGLETON
    Q_PROPERTY(QVariantList swatches READ swatches CONSTANT)
    Q_PROPERTY(QColor positive READ positive CONSTANT)
    Q_PROPERTY(QColor negative READ negative CONSTANT)
    Q_PROPERTY(QColor gold READ gold CONSTANT)
    Q_PROPERTY(QColor teal READ teal CONSTANT)
public:
    using QObject::QObject;

    // Each entry is {name, hex}.
    QVariantList swatches() const;
    static QColor positive();
    static QColor negative();
    static QColor gold();
    static QColor teal();

    // Callers pass the appearance so that a binding follows a change of it.
    Q_INVOKABLE QColor readableTextColor(const QString& hex, bool dark, bool highContrast) const;
    Q_INVOKABLE QString nextFreeSwatch(const QStringList& taken) const;
    // The shared reader of stored colour text ("#RRGGBB" or "#RRGGBBAA"; unreadable text gives black).
    Q_INVOKABLE QColor color(const QString& hex) const;
};
