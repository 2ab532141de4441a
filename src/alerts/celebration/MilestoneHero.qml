import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as Effects
import Pennyloft.Design
import Pennyloft.Alerts

// The card in the middle that names the milestone: it springs up from below, settles, and drifts up and
// fades at the end; under reduced motion it only fades.
Item {
    id: hero

    required property var card
    required property var frame
    // Without a compositor the glass has nothing to show through: an opaque tinted fill instead.
    property bool opaqueFill: false

    readonly property real cornerRadius: 44
    // The card's outline on screen at this frame's scale, in the parent's coordinates.
    readonly property rect outline: Qt.rect(hero.x + hero.width * (1 - hero.frame.heroScale) / 2,
                                            hero.y + hero.height * (1 - hero.frame.heroScale) / 2,
                                            hero.width * hero.frame.heroScale,
                                            hero.height * hero.frame.heroScale)

    width: Math.max(460, Math.min(680, content.implicitWidth + 112))
    height: content.implicitHeight + 80
    scale: hero.frame.heroScale
    opacity: hero.frame.heroOpacity
    Accessible.role: Accessible.StaticText
    Accessible.name: hero.card.accessibleName

    Effects.RectangularGlow {
        anchors.fill: chrome
        anchors.topMargin: 20
        anchors.bottomMargin: -20
        visible: !hero.opaqueFill
        glowRadius: 60
        spread: 0
        cornerRadius: hero.cornerRadius + 60
        color: Qt.rgba(hero.card.accent.r, hero.card.accent.g, hero.card.accent.b, 0.45)
    }

    Rectangle {
        id: chrome

        anchors.fill: parent
        radius: hero.cornerRadius
        color: hero.opaqueFill ? Qt.tint("#1C1C1E", Qt.rgba(hero.card.accent.r, hero.card.accent.g,
                                                                hero.card.accent.b, 0.22))
                               : Qt.tint(Qt.rgba(0.11, 0.11, 0.12, 0.78), Qt.rgba(hero.card.accent.r,
                                                                                    hero.card.accent.g,
                                                                                    hero.card.accent.b, 0.22))
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.16)
    }

    Column {
        id: content

        anchors.centerIn: parent
        width: Math.min(implicitWidth, 680 - 112)
        spacing: 16

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "MILESTONE UNLOCKED"
            color: hero.card.labelColor
            font.family: Typography.family
            font.pixelSize: 13
            font.weight: Font.Bold
            font.letterSpacing: 3
        }

        Item {
            id: badge

            anchors.horizontalCenter: parent.horizontalCenter
            width: 108
            height: 108

            Effects.RectangularGlow {
                anchors.fill: parent
                glowRadius: 30
                spread: 0
                cornerRadius: 54 + 30
                color: Qt.rgba(hero.card.accent.r, hero.card.accent.g, hero.card.accent.b, 0.8)
            }

            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeWidth: -1
                    fillGradient: RadialGradient {
                        centerX: 0
                        centerY: 0
                        centerRadius: 120
                        focalX: 0
                        focalY: 0
                        focalRadius: 4
                        GradientStop {
                            position: 0
                            color: hero.card.badgeLight
                        }
                        GradientStop {
                            position: 1
                            color: hero.card.badgeDark
                        }
                    }
                    PathAngleArc {
                        centerX: 54
                        centerY: 54
                        radiusX: 54
                        radiusY: 54
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
                ShapePath {
                    strokeWidth: -1
                    fillRule: ShapePath.OddEvenFill
                    fillGradient: ConicalGradient {
                        centerX: 54
                        centerY: 54
                        angle: 0
                        GradientStop {
                            position: 0
                            color: Qt.rgba(1, 1, 1, 0.9)
                        }
                        GradientStop {
                            position: 0.33
                            color: Qt.rgba(1, 0.84, 0.3, 1)
                        }
                        GradientStop {
                            position: 0.67
                            color: hero.card.accent
                        }
                        GradientStop {
                            position: 1
                            color: Qt.rgba(1, 1, 1, 0.9)
                        }
                    }
                    PathAngleArc {
                        centerX: 54
                        centerY: 54
                        radiusX: 54
                        radiusY: 54
                        startAngle: 0
                        sweepAngle: 360
                    }
                    PathMove {
                        x: 105
                        y: 54
                    }
                    PathAngleArc {
                        centerX: 54
                        centerY: 54
                        radiusX: 51
                        radiusY: 51
                        startAngle: 0
                        sweepAngle: 360
                        moveToStart: false
                    }
                }
            }

            SymbolIcon {
                anchors.centerIn: parent
                width: 56
                height: 56
                name: hero.card.symbol
                color: "white"
                scale: hero.frame.symbolScale
            }
        }

        // White at the top to the light accent at the bottom.
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: title.width
            height: title.height

            Text {
                id: title

                width: Math.min(implicitWidth, 680 - 112)
                height: Math.min(implicitHeight, 2 * 46 * 1.25)
                visible: false
                text: Privacy.enabled ? "New milestone" : hero.card.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                fontSizeMode: Text.Fit
                minimumPixelSize: 46 * 0.6
                color: "white"
                font.family: Typography.family
                font.pixelSize: 46
                font.weight: Font.Bold
            }
            Effects.LinearGradient {
                anchors.fill: parent
                source: title
                start: Qt.point(0, 0)
                end: Qt.point(0, title.height)
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: "white"
                    }
                    GradientStop {
                        position: 1
                        color: hero.card.titleBottomColor
                    }
                }
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            opacity: 0.92

            AppIconView {
                anchors.verticalCenter: parent.verticalCenter
                size: 28
                name: hero.card.appName
                colorHex: hero.card.appColorHex
                iconData: hero.card.appIconData
                platform: "iOS"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: hero.card.appName
                textFormat: Text.PlainText
                color: "white"
                font.family: Typography.family
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: hero.card.amountText !== "" && !Privacy.enabled
                text: hero.card.amountText
                textFormat: Text.PlainText
                color: "white"
                opacity: 0.7 / 0.92
                font.family: Typography.family
                font.pixelSize: 18
                font.weight: Font.Medium
            }
        }
    }
}
