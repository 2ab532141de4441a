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
    // Fixed sRGB colours of celebrations and warnings.
    Q_PROPERTY(QColor yellow READ yellow CONSTANT)
    Q_PROPERTY(QColor pink READ pink CONSTANT)
    Q_PROPERTY(QColor mint READ mint CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
public:
    using QObject::QObject;

    // Each entry is {name, hex}.
    QVariantList swatches() const;
    static QColor positive();
    static QColor negative();
    static QColor gold();
    static QColor teal();
    static QColor yellow();
    static QColor pink();
    static QColor mint();
    // The Orange swatch.
    static QColor orange();

    // Callers pass the appearance so that a binding follows a change of it.
    Q_INVOKABLE QColor readableTextColor(const QString& hex, bool dark, bool highContrast) const;
    // Text and symbols drawn on a fill of this colour: white, or black where white would not read.
    Q_INVOKABLE QColor textOn(const QColor& fill) const;
    Q_INVOKABLE QString nextFreeSwatch(const QStringList& taken) const;
    // The shared reader of stored colour text ("#RRGGBB" or "#RRGGBBAA"; unreadable text gives black).
    Q_INVOKABLE QColor color(const QString& hex) const;
};
