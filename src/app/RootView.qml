import QtQuick
import Pennyloft.App
import Pennyloft.Design
import Pennyloft.Onboarding

// The main window's content: the first-run onboarding until it has ended, the split view after, one
// fading into the other.
Item {
    id: root

    // The screen on view, for the window's title; the product's name while onboarding shows.
    readonly property string screenTitle: completion.completed && main.item ? main.item.screenTitle : "Pennyloft"

    OnboardingCompletion {
        id: completion
        model: AppModel
    }

    Loader {
        id: main
        objectName: "mainContent"
        anchors.fill: parent
        // Made only when shown, and kept while it fades out.
        active: completion.completed || opacity > 0
        opacity: completion.completed ? 1 : 0
        visible: opacity > 0
        sourceComponent: MainSplitView {}

        Behavior on opacity {
            MotionAnimation {
                curve: Motion.standard
            }
        }
    }

    Loader {
        id: onboarding
        objectName: "onboarding"
        anchors.fill: parent
        active: !completion.completed || opacity > 0
        opacity: completion.completed ? 0 : 1
        visible: opacity > 0
        // By its address: a start past onboarding does not compile it.
        source: "screens/OnboardingScreen.qml"

        Behavior on opacity {
            MotionAnimation {
                curve: Motion.standard
            }
        }
    }
}
