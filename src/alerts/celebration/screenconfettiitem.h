/*
 * Declares the Qt Quick item that shows the confetti as a pure function of its properties: QML
 * advances `time`, and the item runs no clock of its own.
 */
#pragma once

#include "alerts/celebration/screenconfettimesh.h"

#include <QQuickItem>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The celebration's confetti: the seeded pieces at `time`, in one geometry node per frame.
class ScreenConfettiItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString seed READ seed WRITE setSeed NOTIFY changed)
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY changed)
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY changed)
public:
    explicit ScreenConfettiItem(QQuickItem* parent = nullptr);

    QString seed() const { return m_seed.toString(QUuid::WithoutBraces); }
    void setSeed(const QString& seed);
    QVariantList colors() const;
    void setColors(const QVariantList& colors);
    double time() const { return m_time; }
    void setTime(double time);

signals:
    // Shared by the three properties, so each step of `time` also re-evaluates bindings on `seed`
    // and `colors`.
    void changed();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    QUuid m_seed;
    QList<QColor> m_colors;
    double m_time = 0;
    // Kept between frames so its vectors can reuse their memory.
    ScreenConfettiMesh m_mesh;
};
