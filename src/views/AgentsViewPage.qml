pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Convolo

// One line per agent, in the order of the users reply.
Page {
    id: page
    required property AgentsView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    Accessible.name: page.controller?.title ?? ""

    Binding {
        target: page.controller
        property: "title"
        //% "Agents"
        value: qsTrId("AGENTS_TITLE")
    }

    ListView {
        id: list
        objectName: "agentsList"
        anchors.fill: parent
        clip: true
        model: page.controller?.agentsList ?? null
        delegate: AgentsRow {
            width: list.width
        }
        ScrollIndicator.vertical: ScrollIndicator {}
    }

    Label {
        objectName: "noAgentsLabel"
        anchors.centerIn: parent
        visible: list.count === 0
        //% "No agents listed yet"
        text: qsTrId("AGENTS_EMPTY_LIST")
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: ConvoloMobile.theme.secondaryText
    }
}
