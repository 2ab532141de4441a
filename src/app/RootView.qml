import QtQuick
import Pennyloft.App

// The main window's content.
MainSplitView {}
