#pragma once

#include "alerts/celebration/vignettemesh.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The celebration's scrim and vignette over the whole item, built once per size and tint; only the item's
// opacity changes from frame to frame.
class VignetteItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)
public:
    explicit VignetteItem(QQuickItem* parent = nullptr);

    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);

signals:
    void tintChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QColor m_tint = Qt::black;
    bool m_stale = true;
    VignetteMesh m_mesh;
};
