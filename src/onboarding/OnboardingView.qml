pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Onboarding
import Pennyloft.Wizard

// The first-run onboarding in the main window: four pages under a top bar with the mark, the page dots and
// Back, one sliding in as the other leaves, and the add-app wizard over the last one.
Item {
    id: view

    required property var appModel
    // The login toggle belongs to the application; its host hands it in for the alert-style page.
    property Component loginToggle: null
    readonly property OnboardingFlow flow: flowModel
    readonly property Item page: pages.currentItem
    property AddAppFlowView addAppSheet: null

    OnboardingFlow {
        id: flowModel
        model: view.appModel
    }

    OnboardingBackdrop {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            id: topBar
            objectName: "topBar"
            visible: flowModel.stepName !== "hero"
            spacing: 8
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16

            Item {
                id: barSlot
                objectName: "barMarkSlot"
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
            }
            Text {
                text: "Pennyloft"
                textFormat: Text.PlainText
                font.family: Typography.family
                font.pixelSize: Typography.title3.pixelSize
                font.weight: Font.Bold
                color: Theme.label
            }
            Item {
                Layout.fillWidth: true
            }
            PageDots {
                objectName: "pageDots"
                count: flowModel.stepCount
                index: flowModel.dotIndex
                Layout.rightMargin: 8
            }
            OnboardingButton {
                objectName: "backButton"
                kind: "glass"
                text: "Back"
                symbol: "chevron.left"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Previous step"
                onClicked: flowModel.previousStep()
            }
        }

        // The page column: at most 580 wide, centred, all the height.
        StackView {
            id: pages
            objectName: "pages"
            Layout.fillWidth: true
            Layout.maximumWidth: 580
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignHCenter
            Component.onCompleted: push(view.pageFor(flowModel.step), {}, StackView.Immediate)

            readonly property var curve: flowModel.pageCurve
            // Forward: in from the trailing edge, out to the leading one; back the other way round.
            readonly property real slide: Motion.reduceMotion ? 0 : (flowModel.forward ? width : -width)

            replaceEnter: Transition {
                MotionAnimation {
                    property: "x"
                    curve: pages.curve
                    from: pages.slide
                    to: 0
                }
                MotionAnimation {
                    property: "opacity"
                    curve: pages.curve
                    from: 0
                    to: 1
                }
            }
            replaceExit: Transition {
                MotionAnimation {
                    property: "x"
                    curve: pages.curve
                    from: 0
                    to: -pages.slide
                }
                MotionAnimation {
                    property: "opacity"
                    curve: pages.curve
                    from: 1
                    to: 0
                }
            }
        }
    }

    Connections {
        target: flowModel
        function onStepChanged() {
            view.markTravels = true;
            travelEnd.restart();
            pages.replace(view.pageFor(flowModel.step));
            view.markStep = flowModel.stepName;
        }
    }

    function pageFor(step: int): Component {
        return [heroPage, notificationsPage, privacyPage, firstAppPage][step];
    }

    component PageFrame: Item {
        // The view left by a replace is not always hidden by StackView in Qt 6.4.
        visible: StackView.status !== StackView.Inactive
    }

    Component {
        id: heroPage
        PageFrame {
            objectName: "heroPage"
            readonly property Item markSlot: hero.markSlot
            OnboardingHeroStep {
                id: hero
                anchors.fill: parent
                current: parent.StackView.status === StackView.Active && !view.addAppSheet
                onContinued: flowModel.advanceStep()
            }
        }
    }
    Component {
        id: notificationsPage
        PageFrame {
            objectName: "notificationsPage"
            NotificationsStep {
                anchors.fill: parent
                appModel: view.appModel
                loginToggle: view.loginToggle
                current: parent.StackView.status === StackView.Active && !view.addAppSheet
                onContinued: flowModel.advanceStep()
            }
        }
    }
    Component {
        id: privacyPage
        PageFrame {
            objectName: "privacyPage"
            PrivacyStep {
                anchors.fill: parent
                current: parent.StackView.status === StackView.Active && !view.addAppSheet
                onContinued: flowModel.advanceStep()
            }
        }
    }
    Component {
        id: firstAppPage
        PageFrame {
            objectName: "firstAppPage"
            FirstAppStep {
                anchors.fill: parent
                current: parent.StackView.status === StackView.Active && !view.addAppSheet
                onAddApp: flowModel.showAddApp()
                onLater: flowModel.markCompleted()
            }
        }
    }

    // The wizard for a new app; its Done ends onboarding, its Cancel leaves the last page on screen.
    Component {
        id: addAppComponent
        AddAppFlowView {
            objectName: "addAppSheet"
            appModel: view.appModel
        }
    }

    function openAddApp() {
        if (view.addAppSheet)
            return;
        const sheet = addAppComponent.createObject(view);
        sheet.finished.connect(flowModel.markCompleted);
        sheet.closed.connect(() => {
            flowModel.showingAddApp = false;
            view.addAppSheet = null;
            sheet.destroy();
        });
        view.addAppSheet = sheet;
        sheet.open();
    }

    Connections {
        target: flowModel
        function onShowingAddAppChanged() {
            if (flowModel.showingAddApp)
                view.openAddApp();
        }
    }

    // The mark travels between the hero page's large place and the top bar's small one, and jumps when the
    // window is resized.
    property bool markTravels: false
    // The step the mark is placed for, changed only once its travel may start.
    property string markStep: "hero"
    readonly property Item heroSlot: view.markStep === "hero" && pages.currentItem
        ? pages.currentItem.markSlot || null : null
    // Where the hero page's slot is once the page has arrived, wherever it is on its way.
    readonly property rect markTarget: heroSlot
        ? Qt.rect(pages.x + heroSlot.parent.x + heroSlot.x, pages.y + heroSlot.parent.y + heroSlot.y, 72, 72)
        : Qt.rect(24, 16 + (topBar.implicitHeight - 28) / 2, 28, 28)

    Timer {
        id: travelEnd
        interval: flowModel.pageCurve.duration
        onTriggered: view.markTravels = false
    }

    BrandMark {
        id: mark
        objectName: "brandMark"
        x: view.markTarget.x
        y: view.markTarget.y
        width: size
        height: size
        size: view.markTarget.width

        Behavior on x {
            enabled: view.markTravels
            MotionAnimation {
                curve: flowModel.pageCurve
            }
        }
        Behavior on y {
            enabled: view.markTravels
            MotionAnimation {
                curve: flowModel.pageCurve
            }
        }
        Behavior on size {
            enabled: view.markTravels
            MotionAnimation {
                curve: flowModel.pageCurve
            }
        }
    }

    Shortcut {
        sequence: "Ctrl+["
        enabled: flowModel.stepName !== "hero" && !view.addAppSheet
        onActivated: flowModel.previousStep()
    }
}
