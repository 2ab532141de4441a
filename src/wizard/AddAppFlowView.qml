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

    // Whether the last move between steps came from the keyboard: the next step's first control then shows
    // its focus.
    property bool keyboardDriven: false

    function cancel() {
        flowModel.cancel();
        sheet.close();
    }

    function pressNext() {
        if (nextButton.enabled)
            nextButton.clicked();
    }

    // The step's first control, or Done where the step has none, takes the keyboard.
    function focusStep() {
        const page = stepArea.currentItem;
        if (!page)
            return;
        const reason = keyboardDriven ? Qt.TabFocusReason : Qt.OtherFocusReason;
        const first = page.nextItemInFocusChain(true);
        let inside = false;
        for (let item = first; item && !inside; item = item.parent)
            inside = item === page;
        (inside ? first : sheet.atDone ? doneButton : nextButton).forceActiveFocus(reason);
    }

    onOpened: focusStep()

    contentItem: FocusScope {
        focus: true
        Keys.onEscapePressed: event => {
            if (!sheet.atDone)
                sheet.cancel();
        }
        Keys.onReturnPressed: {
            sheet.keyboardDriven = true;
            sheet.atDone ? doneButton.clicked() : sheet.pressNext();
        }
        Keys.onEnterPressed: {
            sheet.keyboardDriven = true;
            sheet.atDone ? doneButton.clicked() : sheet.pressNext();
        }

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
                // Only while pages slide: at rest a focus ring may reach past the area's edge.
                clip: busy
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

                SheetButton {
                    objectName: "cancelButton"
                    visible: !sheet.atDone
                    text: "Cancel"
                    symbol: "xmark"
                    focusPolicy: Qt.TabFocus
                    onClicked: sheet.cancel()
                }
                SheetButton {
                    objectName: "addAnotherButton"
                    visible: sheet.atDone
                    text: "Add another provider"
                    symbol: "plus"
                    focusPolicy: Qt.TabFocus
                    onClicked: {
                        sheet.keyboardDriven = visualFocus;
                        flowModel.addAnotherProvider();
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                SheetButton {
                    objectName: "backButton"
                    visible: !sheet.atDone && flowModel.canGoBack
                    text: "Back"
                    symbol: "chevron.left"
                    focusPolicy: Qt.TabFocus
                    onClicked: {
                        sheet.keyboardDriven = visualFocus;
                        flowModel.goBack();
                    }
                }
                // While the relay is asked for an endpoint a spinner stands before the title.
                SheetButton {
                    id: nextButton
                    objectName: "nextButton"
                    visible: !sheet.atDone
                    enabled: flowModel.canContinue && !flowModel.isCreatingEndpoint
                    highlighted: true
                    busy: flowModel.isCreatingEndpoint
                    focusPolicy: Qt.TabFocus
                    text: flowModel.step === 2 && flowModel.pendingProviders.length > 0
                          ? "Next: " + ProviderInfo.displayName(flowModel.pendingProviders[0]) : "Next"
                    symbol: "chevron.right"
                    trailing: true
                    onClicked: {
                        sheet.keyboardDriven = sheet.keyboardDriven || visualFocus;
                        flowModel.next();
                    }
                }
                SheetButton {
                    id: doneButton
                    objectName: "doneButton"
                    visible: sheet.atDone
                    text: "Done"
                    symbol: "checkmark"
                    highlighted: true
                    focusPolicy: Qt.TabFocus
                    onClicked: {
                        sheet.finished();
                        sheet.close();
                    }
                }
            }
        }
    }

    onStepKeyChanged: {
        stepArea.replace(pageFor(flowModel.step));
        focusStep();
        keyboardDriven = false;
    }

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
