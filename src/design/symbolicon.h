#pragma once

#include <QBrush>
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A symbol by its name ("plus", "info.circle", "arrow.up.right", …) in one colour: a bundled icon where the
// icon set has one, else a drawn shape.
class SymbolIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(bool known READ known NOTIFY changed)
public:
    explicit SymbolIcon(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool known() const;

    // The resource of a bundled icon for a symbol name; empty for drawn or unknown symbols.
    static QString iconResource(const QString& name);
    // Every symbol name drawn from a bundled icon.
    static QStringList bundledSymbols();

    void paint(QPainter* painter) override;

    // The symbol in `box` on any painter, filled with `brush` (a colour or a gradient in the painter's
    // coordinates); unknown names draw nothing.
    static void paintSymbol(QPainter* painter, const QString& name, const QRectF& box, const QBrush& brush);

signals:
    void changed();

private:
    QString m_name;
    QColor m_color = Qt::black;
};
