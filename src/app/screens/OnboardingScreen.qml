import QtQuick
import Pennyloft.App
import Pennyloft.Settings

OnboardingView {
    appModel: AppModel
    loginToggle: LaunchAtLoginToggle {}
}
