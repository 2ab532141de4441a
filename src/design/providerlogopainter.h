#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A payment provider as a rounded tile with our own mark.
class ProviderLogoPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The stored provider text ("lemonSqueezy"); an unknown one reads as Stripe, as stored sources do.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QColor outlineColor READ outlineColor WRITE setOutlineColor NOTIFY changed)
public:
    explicit ProviderLogoPainter(QQuickItem* parent = nullptr);

    QString kind() const { return m_kind; }
    void setKind(const QString& kind);
    QString displayName() const;
    QColor outlineColor() const { return m_outlineColor; }
    void setOutlineColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QString m_kind = QStringLiteral("stripe");
    QColor m_outlineColor = QColor(0, 0, 0, 20);
};
