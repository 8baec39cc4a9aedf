import QtQuick

// The main button: a filled face behind a white caption. With satisfying set (the last page), the face
// dims to 0.7 and shrinks to 0.98 while pressed, easing in and out over 0.1 seconds.
Item {
    id: button

    property string text
    property color faceColor: "#007AFF"
    property real faceWidth: width - 20
    property bool satisfying: false
    property string fontFamily
    property int fontWeight: Font.Bold
    readonly property bool pressed: mouse.pressed

    signal activated()

    implicitHeight: 16 + face.height
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.focusable: true
    Accessible.onPressAction: button.activated()
    Keys.onReturnPressed: button.activated()
    Keys.onEnterPressed: button.activated()
    Keys.onSpacePressed: button.activated()

    Rectangle {
        id: face
        objectName: "mainButtonFace"
        y: 16
        x: (button.width - width) / 2
        width: Math.max(0, Math.min(button.faceWidth, button.width - 20))
        height: caption.height + 32
        radius: 12
        color: button.faceColor
        opacity: mouse.pressed ? (button.satisfying ? 0.7 : 0.6) : 1
        scale: mouse.pressed && button.satisfying ? 0.98 : 1

        Behavior on opacity {
            enabled: button.satisfying
            NumberAnimation { duration: 100; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
        }
        Behavior on scale {
            enabled: button.satisfying
            NumberAnimation { duration: 100; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
        }

        Text {
            id: caption
            textFormat: Text.PlainText // a sheet's texts come from a file: never markup
            anchors.centerIn: parent
            width: Math.max(0, parent.width - 32)
            text: button.text
            color: "white"
            font.family: button.fontFamily
            font.pixelSize: 17
            font.weight: button.fontWeight
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            Accessible.ignored: true
        }

        MouseArea {
            id: mouse
            anchors.fill: parent
            onClicked: button.activated()
        }

        FocusFrame {
            shown: button.activeFocus
            color: button.faceColor
            radius: 16
        }
    }
}
