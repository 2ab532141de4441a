pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Wizard

// The add-app wizard's sheet over the dimmed main window: the step indicator, the current step and the
// buttons that move its own AddAppFlowModel, made afresh with each sheet. Only its buttons close it; it
// emits `closed` afterwards, and its presenter destroys it, which frees the model.
Popup {
    id: sheet

    required property var appModel
    // Upper-case UUID text of the app to add providers to; empty for a new app.
    property string appID: ""
    readonly property AddAppFlowModel flow: flowModel
    // Step ordinals: identity 0, provider 1, connect 2, color 3, done 4.
    readonly property bool atDone: flowModel.step === 4
    readonly property string stepKey: flowModel.step + "-" + (flowModel.step === 2 ? flowModel.provider : "")

    signal finished

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 680
    height: 560
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.NoAutoClose
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.35)
    }
    background: Rectangle {
        radius: 16
        color: Theme.background
        border.color: Theme.separator
    }

    AddAppFlowModel {
        id: flowModel
        model: sheet.appModel
        appID: sheet.appID
    }

    function cancel() {
        flowModel.cancel();
        sheet.close();
    }

    function pressNext() {
        if (nextButton.enabled)
            nextButton.clicked();
    }

    contentItem: FocusScope {
        focus: true
        Keys.onEscapePressed: event => {
            if (!sheet.atDone)
                sheet.cancel();
        }
        Keys.onReturnPressed: sheet.atDone ? doneButton.clicked() : sheet.pressNext()
        Keys.onEnterPressed: sheet.atDone ? doneButton.clicked() : sheet.pressNext()

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            StepIndicator {
                objectName: "stepIndicator"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                steps: flowModel.steps
                current: flowModel.step
            }

            StackView {
                id: stepArea
                objectName: "stepArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.bottomMargin: 8
                clip: true
                focus: true
                Component.onCompleted: push(sheet.pageFor(flowModel.step), {}, StackView.Immediate)

                readonly property var curve: Motion.reduceMotion ? Motion.reducedCurve : Motion.standard
                // Forward: in from the trailing edge, out to the leading one; Back the other way round.
                readonly property real slide: Motion.reduceMotion ? 0 : (flowModel.forward ? width : -width)

                replaceEnter: Transition {
                    NumberAnimation {
                        property: "x"
                        from: stepArea.slide
                        to: 0
                        duration: stepArea.curve.duration
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: stepArea.curve.bezierCurve
                    }
                    NumberAnimation {
                        property: "opacity"
                        from: 0
                        to: 1
                        duration: stepArea.curve.duration
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: stepArea.curve.bezierCurve
                    }
                }
                replaceExit: Transition {
                    NumberAnimation {
                        property: "x"
                        from: 0
                        to: -stepArea.slide
                        duration: stepArea.curve.duration
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: stepArea.curve.bezierCurve
                    }
                    NumberAnimation {
                        property: "opacity"
                        from: 1
                        to: 0
                        duration: stepArea.curve.duration
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: stepArea.curve.bezierCurve
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 8
                Layout.bottomMargin: 16
                spacing: 8

                Button {
                    objectName: "cancelButton"
                    visible: !sheet.atDone
                    text: "Cancel"
                    focusPolicy: Qt.NoFocus
                    onClicked: sheet.cancel()
                }
                Button {
                    objectName: "addAnotherButton"
                    visible: sheet.atDone
                    text: "Add another provider"
                    focusPolicy: Qt.NoFocus
                    onClicked: flowModel.addAnotherProvider()
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "backButton"
                    visible: !sheet.atDone && flowModel.canGoBack
                    text: "Back"
                    focusPolicy: Qt.NoFocus
                    onClicked: flowModel.goBack()
                }
                Button {
                    id: nextButton
                    objectName: "nextButton"
                    visible: !sheet.atDone
                    enabled: flowModel.canContinue && !flowModel.isCreatingEndpoint
                    highlighted: true
                    focusPolicy: Qt.NoFocus
                    text: flowModel.isCreatingEndpoint ? ""
                        : flowModel.step === 2 && flowModel.pendingProviders.length > 0
                          ? "Next: " + ProviderInfo.displayName(flowModel.pendingProviders[0]) : "Next"
                    Layout.minimumWidth: 56
                    onClicked: flowModel.next()

                    BusyIndicator {
                        objectName: "nextSpinner"
                        anchors.centerIn: parent
                        height: parent.height - 8
                        width: height
                        running: flowModel.isCreatingEndpoint
                        visible: running
                        // Drawn on the disabled button's fill, not in it.
                        palette.dark: Theme.label
                    }
                }
                Button {
                    id: doneButton
                    objectName: "doneButton"
                    visible: sheet.atDone
                    text: "Done"
                    highlighted: true
                    focusPolicy: Qt.NoFocus
                    onClicked: {
                        sheet.finished();
                        sheet.close();
                    }
                }
            }
        }
    }

    onStepKeyChanged: stepArea.replace(pageFor(flowModel.step))

    function pageFor(step: int): Component {
        return [identityPage, providerPage, connectPage, colorPage, donePage][step];
    }

    Component {
        id: identityPage
        IdentityStepView {
            flow: flowModel
            // The view left by a replace is not always hidden by StackView in Qt 6.4.
            visible: StackView.status !== StackView.Inactive
        }
    }
    Component {
        id: providerPage
        ProviderStepView {
            flow: flowModel
            // The view left by a replace is not always hidden by StackView in Qt 6.4.
            visible: StackView.status !== StackView.Inactive
        }
    }
    Component {
        id: colorPage
        ColorStepView {
            flow: flowModel
            // The view left by a replace is not always hidden by StackView in Qt 6.4.
            visible: StackView.status !== StackView.Inactive
            appModel: sheet.appModel
        }
    }
    Component {
        id: connectPage
        ConnectStepView {
            objectName: "connectStep"
            flow: flowModel
            appModel: sheet.appModel
            // The view left by a replace is not always hidden by StackView in Qt 6.4.
            visible: StackView.status !== StackView.Inactive
        }
    }
    Component {
        id: donePage
        DoneStepView {
            flow: flowModel
            // The view left by a replace is not always hidden by StackView in Qt 6.4.
            visible: StackView.status !== StackView.Inactive
        }
    }
}
