import QtQuick
import Pennyloft.App
import Pennyloft.Milestones

MilestonesView {
    appModel: AppModel
}
