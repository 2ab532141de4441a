import QtQuick
import QtQuick3D

// The coins' glowing gold.
PrincipledMaterial {
    baseColor: Qt.rgba(1.0, 0.8, 0.25, 1)
    metalness: 0.6
    roughness: 0.28
    emissiveFactor: Qt.vector3d(1.0 * 0.35, 0.72 * 0.35, 0.15 * 0.35)
}
