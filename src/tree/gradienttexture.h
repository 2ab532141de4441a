#pragma once

#include "tree/growth/landscape.h"

#include <QImage>
#include <QQuick3DTextureData>
#include <QtQml/qqml.h>

#include <vector>

// A gradient painted into a texture. Texture coordinate 0 along the gradient's axis gives the first stop:
// for a vertical gradient that is the first row of the data, which the renderer samples at v = 0.
class GradientTexture : public QQuick3DTextureData {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the scene holder")
public:
    enum class Axis { horizontal, vertical };

    GradientTexture(const std::vector<GradientStop>& stops, Axis axis, QSize size, QObject* parent = nullptr);

    // The texels, first row of the data first; stops beyond the ends extend their colours.
    static QImage painted(const std::vector<GradientStop>& stops, Axis axis, QSize size);
};

// The bark's grooves as a texture.
class BarkTexture : public QQuick3DTextureData {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit BarkTexture(QQuick3DObject* parent = nullptr);
};
