import QtQuick
import QtQuick3D
import Pennyloft.Tree

// The tree in 3D, turned by dragging and zoomed by the wheel or a pinch; drawn only while something
// changes.
TreeOrbitView {
    id: view

    target: stage.item
    focus: true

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
                tonemapMode: SceneEnvironment.TonemapModeNone
                antialiasingMode: SceneEnvironment.MSAA
                antialiasingQuality: SceneEnvironment.High
                lightProbe: view.scene.environment ? probe : null
            }
            camera: camera

            Texture {
                id: probe
                textureData: view.scene.environment
            }

            PerspectiveCamera {
                id: camera
                fieldOfView: 38
                clipNear: 0.05 * TreeOrbitView.contentScale
                clipFar: 200 * TreeOrbitView.contentScale
                position: view.cameraPosition
                rotation: view.cameraRotation
            }

            Node {
                scale: Qt.vector3d(TreeOrbitView.contentScale, TreeOrbitView.contentScale, TreeOrbitView.contentScale)

                TreeSun {
                    objectName: "sun"
                    rotation: view.lookRotation(Qt.vector3d(2.5, 4.5, 3.0))
                    shadowMapFar: view.scene.shadowReach * TreeOrbitView.contentScale
                }

                TreeFillLight {
                    rotation: view.lookRotation(Qt.vector3d(-3, 1.5, -2))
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
}
