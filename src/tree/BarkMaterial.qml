import QtQuick
import QtQuick3D
import Pennyloft.Tree

// Light grooved bark for the trunk and every limb. Tube triangles face inward, and without culling the
// renderer would flip their normals and light the bark from inside: culling front faces keeps the index
// order and lights the outside.
PrincipledMaterial {
    baseColor: Qt.rgba(1.0, 0.97, 0.91, 1)
    baseColorMap: Texture {
        textureData: BarkTexture {}
        generateMipmaps: true
        mipFilter: Texture.Linear
    }
    roughness: 0.5
    metalness: 0
    clearcoatAmount: 0.2
    cullMode: Material.FrontFaceCulling
}
