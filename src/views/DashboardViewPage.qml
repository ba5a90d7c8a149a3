import QtQuick
import QtQuick.Controls
import Convolo

Page {
    id: page
    required property DashboardView controller
}
