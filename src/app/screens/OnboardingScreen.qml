import QtQuick
import Pennyloft.App
import Pennyloft.Onboarding

OnboardingView {
    appModel: AppModel
    loginToggle: LaunchAtLoginToggle {}
}
