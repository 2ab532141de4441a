#pragma once

#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The provider ring: one sector per row in the provider's brand colour, in the given order from the top.
class RingChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Rows are {provider: stored provider text, total: minor units}.
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY changed)
public:
    explicit RingChart(QQuickItem* parent = nullptr);

    QVariantList rows() const { return m_rows; }
    void setRows(const QVariantList& rows);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QVariantList m_rows;
};
