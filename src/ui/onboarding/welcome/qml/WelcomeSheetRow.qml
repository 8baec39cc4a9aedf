import QtQuick

// One row: a tinted icon beside a title and a sentence, hidden until the page's reveal reaches it.
Item {
    id: rowView
    objectName: "welcomeSheetRow"

    property var row: ({})
    property int position: 0
    property int progress: -1
    property bool isiPad: false
    property real availableWidth: 300
    property real sidePadding: 0
    property color textColor: "white"
    property color tint: "#007AFF"
    readonly property bool revealed: progress >= position
    readonly property real iconSize: 37
    readonly property real spacing: isiPad ? 30 : 17.5
    // The texts take their natural width, wrapping only beyond the space the row has.
    readonly property real textWidth: Math.max(40, Math.min(Math.max(titleMetrics.implicitWidth, contentMetrics.implicitWidth) + 1,
                                                            availableWidth - 2 * sidePadding - iconSize - spacing))

    implicitWidth: 2 * sidePadding + iconSize + spacing + textWidth
    implicitHeight: Math.max(iconSize, texts.implicitHeight)
    width: implicitWidth
    height: implicitHeight

    activeFocusOnTab: true
    // Read as one element.
    Accessible.role: Accessible.StaticText
    Accessible.name: (row.title || "") + ", " + (row.content || "")
    Accessible.focusable: true

    Text {
        id: titleMetrics
        textFormat: Text.PlainText // a sheet's texts come from a file: never markup
        // The text unwrapped, for its natural width; each font property on its own, as a
        // whole-font binding misses later size changes.
        visible: false
        font.family: rowTitle.font.family
        font.pixelSize: rowTitle.font.pixelSize
        font.weight: rowTitle.font.weight
        text: rowTitle.text
    }

    Text {
        id: contentMetrics
        textFormat: Text.PlainText
        // The text unwrapped, for its natural width; each font property on its own, as a
        // whole-font binding misses later size changes.
        visible: false
        font.family: rowContent.font.family
        font.pixelSize: rowContent.font.pixelSize
        font.weight: rowContent.font.weight
        text: rowContent.text
    }

    function hex2(value) {
        const text = Math.round(value * 255).toString(16).toUpperCase()
        return text.length < 2 ? "0" + text : text
    }

    Item {
        id: parts
        objectName: "rowParts"
        width: parent.width
        height: parent.height
        opacity: rowView.revealed ? 1 : 0
        property real shift: rowView.revealed ? 0 : 20
        transform: Translate { y: parts.shift }

        // An ease-out curve of half a second.
        Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
        Behavior on shift { NumberAnimation { duration: 500; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }

        Image {
            id: icon
            objectName: "rowIcon"
            x: rowView.sidePadding
            anchors.verticalCenter: parent.verticalCenter
            width: rowView.iconSize
            height: rowView.iconSize
            sourceSize: Qt.size(74, 74)
            fillMode: Image.PreserveAspectFit
            smooth: true
            asynchronous: true
            source: "image://welcomesheet/" + (rowView.row.id || "none") + "/"
                    + rowView.hex2(rowView.tint.a) + rowView.hex2(rowView.tint.r) + rowView.hex2(rowView.tint.g) + rowView.hex2(rowView.tint.b)
            Accessible.ignored: true
        }

        Column {
            id: texts
            x: icon.x + rowView.iconSize + rowView.spacing
            anchors.verticalCenter: parent.verticalCenter
            width: rowView.textWidth
            spacing: 2

            Text {
                id: rowTitle
                textFormat: Text.PlainText
                objectName: "rowTitle"
                width: parent.width
                text: rowView.row.title || ""
                color: rowView.textColor
                font.family: rowView.isiPad ? welcomeSheet.rowTitleFontFamily : welcomeSheet.systemFontFamily
                font.pixelSize: rowView.isiPad ? 27 : 17
                font.bold: true
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }

            Text {
                id: rowContent
                textFormat: Text.PlainText
                objectName: "rowContent"
                width: parent.width
                text: rowView.row.content || ""
                color: rowView.textColor
                font.family: welcomeSheet.systemFontFamily
                font.pixelSize: rowView.isiPad ? 20 : 15
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }
    }

    FocusFrame {
        shown: rowView.activeFocus
        color: rowView.textColor
    }
}
