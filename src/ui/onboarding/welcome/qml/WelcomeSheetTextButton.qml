import QtQuick

// A plain text button: the optional button and the back control.
Item {
    id: button

    property string text
    property color color: "#007AFF"
    property string fontFamily
    property int pixelSize: 17
    property int fontWeight: Font.Normal
    property real topPadding: 0
    property bool leadingChevron: false
    readonly property bool pressed: mouse.pressed

    signal activated()

    implicitWidth: Math.ceil(labelMetrics.implicitWidth) + 1 + (leadingChevron ? chevron.width + 4 : 0)
    implicitHeight: topPadding + label.height
    width: implicitWidth
    height: implicitHeight
    activeFocusOnTab: visible
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.focusable: true
    Accessible.ignored: !visible
    Accessible.onPressAction: button.activated()
    Keys.onReturnPressed: button.activated()
    Keys.onEnterPressed: button.activated()
    Keys.onSpacePressed: button.activated()

    Item {
        id: chevron
        visible: button.leadingChevron
        width: visible ? 12 : 0
        height: label.height
        y: button.topPadding
        Rectangle {
            width: 11; height: 2.5; radius: 1.25
            color: button.color
            x: 2; y: parent.height / 2 - 4
            rotation: -45
            transformOrigin: Item.Left
        }
        Rectangle {
            width: 11; height: 2.5; radius: 1.25
            color: button.color
            x: 2; y: parent.height / 2 - 1.5
            rotation: 45
            transformOrigin: Item.Left
        }
        opacity: label.opacity
    }

    Text {
        id: label
        textFormat: Text.PlainText // a sheet's texts come from a file: never markup
        readonly property real leading: button.leadingChevron ? chevron.width + 4 : 0
        x: button.leadingChevron ? leading : (button.width - width) / 2
        y: button.topPadding
        width: Math.min(Math.ceil(labelMetrics.implicitWidth) + 1, Math.max(0, button.width - leading))
        text: button.text
        color: button.color
        font.family: button.fontFamily
        font.pixelSize: button.pixelSize
        font.weight: button.fontWeight
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        opacity: mouse.pressed ? 0.4 : 1
        Accessible.ignored: true
    }

    Text {
        id: labelMetrics
        textFormat: Text.PlainText
        // The text unwrapped, for its natural width; each font property on its own, as a
        // whole-font binding misses later size changes.
        visible: false
        font.family: label.font.family
        font.pixelSize: label.font.pixelSize
        font.weight: label.font.weight
        text: label.text
    }

    MouseArea {
        id: mouse
        x: button.leadingChevron ? 0 : label.x
        y: button.topPadding
        width: button.leadingChevron ? button.width : label.width
        height: label.height
        onClicked: button.activated()
    }

    FocusFrame {
        shown: button.activeFocus
        color: button.color
        anchors.topMargin: button.topPadding - 4
    }
}
