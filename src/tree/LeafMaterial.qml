import QtQuick
import QtQuick3D

// One foliage green; the colour is given when the material is made.
PrincipledMaterial {
    roughness: 0.72
    metalness: 0
}
