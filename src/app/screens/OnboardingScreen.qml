import QtQuick
import Pennyloft.App
import Pennyloft.Onboarding
import Pennyloft.Settings

OnboardingView {
    appModel: AppModel
    loginToggle: LaunchAtLoginToggle {}
}
