import QtQuick
import QtQuick3D

// The key light from the upper right, with the shadow whose range follows the camera.
DirectionalLight {
    // The fill light is 800 / 2600 of it.
    brightness: 1
    color: Qt.rgba(1.0, 0.97, 0.9, 1)
    castsShadow: true
    shadowMapQuality: Light.ShadowMapQualityHigh
    shadowFactor: 60
}
