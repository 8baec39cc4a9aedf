import QtQuick

// The keyboard focus ring around its parent.
Rectangle {
    property bool shown: false
    anchors.fill: parent
    anchors.margins: -4
    visible: shown
    color: "transparent"
    border.width: 2
    radius: 8
}
