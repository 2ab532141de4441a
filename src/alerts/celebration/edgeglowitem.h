#pragma once

#include "alerts/celebration/edgeglowmesh.h"

#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The celebration's edge glow over the whole item, in one geometry node per frame; its opacity is the
// item's own.
class EdgeGlowItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double turn READ turn WRITE setTurn NOTIFY changed)
    Q_PROPERTY(double pulse READ pulse WRITE setPulse NOTIFY changed)
    // The gradient's four stops round the centre.
    Q_PROPERTY(QVariantList stops READ stops WRITE setStops NOTIFY changed)
public:
    explicit EdgeGlowItem(QQuickItem* parent = nullptr);

    double turn() const { return m_look.turn; }
    void setTurn(double turn);
    double pulse() const { return m_look.pulse; }
    void setPulse(double pulse);
    QVariantList stops() const;
    void setStops(const QVariantList& stops);

signals:
    void changed();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    EdgeGlowMesh::Look m_look;
    EdgeGlowMesh m_mesh;
};
