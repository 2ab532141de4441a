pragma ComponentBehavior: Bound
import QtQuick
import Pennyloft.Design

// An app's payment providers under its name: logos with their names when they fit the width offered, else
// the logos alone with their names as tooltips, and one orange mark when a source needs attention.
Item {
    id: logos

    // Provider stored names, in display order.
    property var providers: []
    property bool needsAttention: false
    property real size: 16
    readonly property bool fitsFull: fullRow.implicitWidth + markWidth <= width
    readonly property real markWidth: needsAttention ? 6 + mark.width : 0

    implicitWidth: (providers.length === 0 ? none.implicitWidth : fullRow.implicitWidth) + markWidth
    implicitHeight: Math.max(size, none.implicitHeight)
    clip: true
    Accessible.role: Accessible.StaticText
    Accessible.name: (providers.length === 0 ? "No sources" : providers.map(p => ProviderInfo.displayName(p)).join(", "))
        + (needsAttention ? ", A source needs attention" : "")

    Row {
        id: line
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Text {
            id: none
            objectName: "noSources"
            visible: logos.providers.length === 0
            anchors.verticalCenter: parent.verticalCenter
            text: "No sources"
            textFormat: Text.PlainText
            font: Typography.caption
            color: Theme.secondaryLabel
        }

        Row {
            id: fullRow
            objectName: "fullLogos"
            visible: logos.providers.length > 0 && logos.fitsFull
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Repeater {
                model: logos.providers

                Row {
                    id: named
                    required property string modelData
                    spacing: 4

                    ProviderLogo {
                        anchors.verticalCenter: parent.verticalCenter
                        kind: named.modelData
                        size: logos.size
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: ProviderInfo.displayName(named.modelData)
                        textFormat: Text.PlainText
                        font: Typography.caption
                        color: Theme.label
                        opacity: 0.8
                    }
                }
            }
        }

        Row {
            objectName: "compactLogos"
            visible: logos.providers.length > 0 && !logos.fitsFull
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Repeater {
                model: logos.providers

                ProviderLogo {
                    id: logo
                    required property string modelData
                    kind: modelData
                    size: logos.size

                    HoverHandler { id: logoHover }
                    PlainToolTip {
                        visible: logoHover.hovered
                        text: ProviderInfo.displayName(logo.modelData)
                    }
                }
            }
        }

        SymbolIcon {
            id: mark
            objectName: "attentionMark"
            visible: logos.needsAttention
            anchors.verticalCenter: parent.verticalCenter
            name: "exclamationmark.triangle.fill"
            color: Colors.color(Colors.swatches[7].hex)
            width: Typography.caption.pixelSize
            height: width

            HoverHandler { id: markHover }
            PlainToolTip {
                visible: markHover.hovered
                text: "A source needs attention"
            }
        }
    }
}
