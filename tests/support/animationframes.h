#pragma once

#include "support/screenshotdir.h"

#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QRectF>
#include <QString>

// Saves the window as it stands as one frame of an animation, "<name>-<moment>.png". With an area, only that
// part is kept, enlarged `zoom` times, so that a small control's motion can be looked at.
inline bool saveAnimationFrame(QQuickWindow& window, const QString& name, const QString& moment,
                               const QRectF& area = {}, int zoom = 1) {
    QImage image = window.grabWindow();
    if (image.isNull())
        return false;
    if (!area.isEmpty()) {
        const double ratio = image.devicePixelRatio();
        const QRect pixels(QPointF(area.topLeft() * ratio).toPoint(),
                           QPointF(area.bottomRight() * ratio).toPoint());
        image =
            image.copy(pixels).scaled(pixels.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return image.save(QDir(screenshotDir()).filePath(name + "-" + moment + ".png"));
}
