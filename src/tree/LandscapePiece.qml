import QtQuick
import QtQuick3D
import Pennyloft.Tree

// One piece of the landscape: the sky and the ridges unlit, the meadow lit and shadowed, the haze a
// translucent band that fades upward.
Model {
    id: piece

    required property string kind
    required property TreeMeshGeometry mesh
    required property GradientTexture gradient
    required property real hazeOpacity
    required property color tint

    geometry: mesh
    castsShadows: false
    receivesShadows: kind === "ground"
    materials: [kind === "ground" ? ground : kind === "haze" ? haze : unlit]

    Texture {
        id: gradientTexture
        textureData: piece.gradient
        generateMipmaps: true
        mipFilter: Texture.Linear
        tilingModeHorizontal: Texture.ClampToEdge
        tilingModeVertical: Texture.ClampToEdge
    }

    PrincipledMaterial {
        id: unlit
        lighting: PrincipledMaterial.NoLighting
        baseColorMap: gradientTexture
        cullMode: Material.NoCulling
    }

    PrincipledMaterial {
        id: ground
        baseColorMap: gradientTexture
        roughness: 1
        metalness: 0
        specularAmount: 0.05
    }

    PrincipledMaterial {
        id: haze
        lighting: PrincipledMaterial.NoLighting
        baseColor: piece.tint
        opacityMap: gradientTexture
        opacityChannel: Material.R
        opacity: piece.hazeOpacity
        alphaMode: PrincipledMaterial.Blend
        cullMode: Material.NoCulling
        depthDrawMode: Material.NeverDepthDraw
    }
}
