import QtQuick
import QtQuick3D
import Pennyloft.Tree

// The tree in 3D, turned by dragging and zoomed by the wheel or a pinch; drawn only while something
// changes.
Item {
    id: root

    property alias scene: view.scene
    readonly property alias orbit: view

    TreeMaterials {
        id: treeMaterials
    }

    Loader {
        id: stage
        anchors.fill: parent
        active: view.available
        sourceComponent: View3D {
            environment: SceneEnvironment {
                backgroundMode: SceneEnvironment.Transparent
                tonemapMode: SceneEnvironment.TonemapModeLinear
                antialiasingMode: SceneEnvironment.MSAA
                antialiasingQuality: SceneEnvironment.High
                lightProbe: view.imageBasedLight && view.scene.environment ? probe : null
            }
            camera: camera

            Texture {
                id: probe
                textureData: view.scene.environment
            }

            PerspectiveCamera {
                id: camera
                fieldOfView: 38
                clipNear: 0.05 * view.contentScale
                clipFar: 200 * view.contentScale
                position: view.cameraPosition
                rotation: view.cameraRotation
            }

            Node {
                scale: Qt.vector3d(view.contentScale, view.contentScale, view.contentScale)

                TreeSun {
                    objectName: "sun"
                    rotation: view.lookRotation(Qt.vector3d(2.5, 4.5, 3.0))
                    shadowMapFar: view.scene.shadowReach * view.contentScale
                }

                TreeFillLight {
                    rotation: view.lookRotation(Qt.vector3d(-3, 1.5, -2))
                    // Without the light probe, the sky's light comes from the horizon's colour alone.
                    ambientColor: view.imageBasedLight ? "black" : Qt.darker(view.scene.horizon, 1.6)
                }

                Repeater3D {
                    model: view.scene.landscape
                    delegate: LandscapePiece {}
                }

                Node {
                    scale: Qt.vector3d(view.scene.treeScale, view.scene.treeScale, view.scene.treeScale)

                    Repeater3D {
                        model: view.scene.parts
                        delegate: Model {
                            required property vector3d anchor
                            required property real partScale
                            required property TreeMeshGeometry mesh
                            required property var materialKeys

                            position: anchor
                            scale: Qt.vector3d(partScale, partScale, partScale)
                            geometry: mesh
                            castsShadows: true
                            receivesShadows: true
                            materials: treeMaterials.forKeys(materialKeys)
                        }
                    }
                }
            }
        }
    }

    // Above the 3D view: it takes the mouse, the wheel and pinches.
    TreeOrbitView {
        id: view
        anchors.fill: parent
        target: stage.item
        focus: true
    }
}
