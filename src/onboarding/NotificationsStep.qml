import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Onboarding

// Onboarding's second page: how each sale shows up, and whether the desktop lets notifications through. A
// change of the style or of the permission fades the new status and actions in on the quick spring while the
// page makes room for them; under reduced motion only the fade is left.
Item {
    id: page

    required property var appModel
    // Whether the page is the one on screen, so that only it answers Return.
    property bool current: true
    readonly property NotificationsStepModel step: stepModel
    // The login toggle belongs to the application; its host puts it here.
    property Component loginToggle: null

    signal continued

    NotificationsStepModel {
        id: stepModel
        model: page.appModel
    }

    // What a change of the style or the status brings fades in.
    component FadingLoader: Loader {
        id: loader

        onLoaded: fadeIn.restart()

        MotionAnimation {
            id: fadeIn
            target: loader.item
            property: "opacity"
            from: 0
            to: 1
            curve: Motion.snappy
        }
    }

    Component.onCompleted: stepModel.refreshStatus()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        Item {
            Layout.fillHeight: true
        }
        ColumnLayout {
            Layout.fillHeight: false
            spacing: 8
            Layout.fillWidth: true

            Text {
                text: "Never miss a sale"
                textFormat: Text.PlainText
                font: Typography.largeTitle
                color: Theme.label
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Text {
                text: "Choose how each sale shows up, even when the window is closed. You can change it any time in Settings."
                textFormat: Text.PlainText
                font: Typography.title3
                color: Theme.secondaryLabel
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
        }
        RowLayout {
            Layout.fillHeight: false
            id: cards
            spacing: 12
            Layout.alignment: Qt.AlignHCenter

            Repeater {
                model: stepModel.cards

                AlertStyleCard {
                    required property var modelData
                    objectName: "styleCard-" + modelData.style
                    style: modelData.style
                    title: modelData.title
                    accessibleName: modelData.accessibleName
                    description: modelData.description
                    isSelected: stepModel.alertStyle === modelData.style
                    Layout.fillHeight: true
                    Layout.alignment: Qt.AlignTop
                    onClicked: stepModel.alertStyle = modelData.style
                }
            }
        }
        Item {
            objectName: "statusArea"
            implicitHeight: Math.max(44, statusLoader.implicitHeight)
            Layout.fillWidth: true

            Behavior on implicitHeight {
                enabled: !Motion.reduceMotion
                MotionAnimation {
                    curve: Motion.snappy
                }
            }

            FadingLoader {
                id: statusLoader
                anchors.centerIn: parent
                width: parent.width
                sourceComponent: stepModel.statusArea === "islandNeedsNoPermission" ? islandRow
                    : stepModel.statusArea === "notificationsOn" ? onRows
                    : stepModel.statusArea === "notificationsOff" ? offRows : null
            }
        }
        Loader {
            Layout.alignment: Qt.AlignHCenter
            sourceComponent: page.loginToggle
        }
        FadingLoader {
            id: actions
            Layout.alignment: Qt.AlignHCenter
            sourceComponent: stepModel.needsPermission ? askActions : continueAction
        }
        Item {
            Layout.fillHeight: true
        }
    }

    Component {
        id: islandRow
        // Centred in the area as its sibling rows are; the loader's width would stretch the row itself.
        Item {
            implicitHeight: islandLabel.implicitHeight
            OnboardingStatusLabel {
                id: islandLabel
                objectName: "islandNeedsNoPermission"
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "checkmark.circle.fill"
                text: "The island needs no permission."
                tint: Theme.positiveText
            }
        }
    }
    Component {
        id: onRows
        Column {
            spacing: 4
            OnboardingStatusLabel {
                objectName: "notificationsOn"
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "checkmark.circle.fill"
                text: "Notifications are on"
                tint: Theme.positiveText
            }
            Text {
                width: parent.width
                text: "While Do Not Disturb is on, notifications from %1 wait in the notification list.".arg("Pennyloft")
                textFormat: Text.PlainText
                font: Typography.callout
                color: Theme.secondaryLabel
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
    Component {
        id: offRows
        Column {
            spacing: 4
            OnboardingStatusLabel {
                objectName: "notificationsOff"
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "bell.slash"
                text: "Notifications are off for %1.".arg("Pennyloft")
                tint: Theme.secondaryLabel
            }
            OnboardingButton {
                objectName: "openSettingsButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: stepModel.canOpenSettings
                kind: "link"
                text: "Open Notification Settings…"
                onClicked: stepModel.openNotificationSettings()
            }
        }
    }
    Component {
        id: continueAction
        OnboardingButton {
            objectName: "continueButton"
            text: "Continue"
            symbol: "arrow.right"
            onClicked: page.continued()
        }
    }
    Component {
        id: askActions
        Column {
            spacing: 12
            OnboardingButton {
                objectName: "allowButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Allow notifications"
                symbol: "bell.badge"
                onClicked: stepModel.requestPermission()
            }
            OnboardingButton {
                objectName: "notNowButton"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "link"
                text: "Not now"
                onClicked: page.continued()
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: page.current
        onActivated: stepModel.needsPermission ? stepModel.requestPermission() : page.continued()
    }
}
