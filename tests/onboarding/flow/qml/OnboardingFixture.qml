import QtQuick
import QtQuick.Controls
import Pennyloft.Design
import Pennyloft.Onboarding

// Onboarding filling a window the size of the main one, with a stand-in for the application's login toggle.
Item {
    id: root

    required property var appModel
    readonly property alias onboarding: onboarding

    OnboardingView {
        id: onboarding
        anchors.fill: parent
        appModel: root.appModel
        loginToggle: Switch {
            objectName: "loginToggle"
            text: "Open Pennyloft at login"
        }
    }
}
