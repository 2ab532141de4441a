import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Tree

// The My Tree screen: the revenue tree over its sky, with the stage and all-time total above and one
// chip per app below, or an invitation to add the first app.
Item {
    id: screen

    // The application's model.
    required property QtObject appModel
    readonly property alias figures: figures
    readonly property alias scene: scene

    TreeSceneHolder {
        id: scene
        dark: Theme.dark
    }

    MyTreeModel {
        id: figures
        model: screen.appModel
        scene: scene
        animate: !Motion.reduceMotion
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: scene.skyTop }
            GradientStop { position: 0.3; color: scene.skyMiddle }
            GradientStop { position: 0.5; color: scene.horizon }
        }
    }

    TreeRenderView {
        objectName: "treeRenderView"
        anchors.fill: parent
        scene: scene
        Accessible.role: Accessible.Graphic
        Accessible.name: figures.summary
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 0

        // Made with the first computed figures, so that it never shows a stage or total that stands for
        // nothing and its amount rolls only on later changes.
        Loader {
            objectName: "treeHeader"
            active: figures.ready
            sourceComponent: TreeHeaderCard {
                figures: figures
            }
            Layout.alignment: Qt.AlignLeft | Qt.AlignTop
        }

        Item {
            Layout.fillHeight: true
        }

        TreeEmptyCard {
            visible: figures.appCount === 0
            onAddApp: figures.addApp()
            Layout.alignment: Qt.AlignLeft
        }

        TreeAppStrip {
            visible: figures.appCount > 0
            figures: figures
            Layout.fillWidth: true
        }
    }
}
