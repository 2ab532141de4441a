import QtQuick
import Pennyloft.Design
import Pennyloft.Onboarding

// Every provider's logo in two rows on a glass card, read out as one sentence.
Card {
    id: wall

    padding: 16
    cornerRadius: 24
    Accessible.role: Accessible.Graphic
    Accessible.name: OnboardingProviders.accessibleName

    contentItem: Column {
        spacing: 12

        Repeater {
            model: [OnboardingProviders.firstRow, OnboardingProviders.secondRow]

            Row {
                required property var modelData

                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12

                Repeater {
                    model: parent.modelData

                    ProviderLogo {
                        required property string modelData
                        kind: modelData
                        size: 44
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
