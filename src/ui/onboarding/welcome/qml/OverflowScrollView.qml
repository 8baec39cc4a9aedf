import QtQuick

// Scrolls only where its content overflows. Whenever the content's size changes, an axis whose
// content fits is dropped for good: content that fitted once never scrolls in that direction again.
Flickable {
    id: scroll

    property bool verticalAxis: true
    property bool horizontalAxis: false
    property bool showsIndicator: true
    property color indicatorColor: "white"
    // The colour behind the content: more content below the visible part fades into it at the bottom edge,
    // so that a line cut by the edge reads as "scroll for more".
    property color fadeColor: "transparent"
    default property alias content: holder.data
    readonly property real measuredWidth: holder.childrenRect.width
    readonly property real measuredHeight: holder.childrenRect.height
    property bool measuredOnce: false
    property bool pulling: false

    // Dragging down past the top does not move the content; it reports how far, for the sheet to follow.
    signal pulledDown(real overshoot)
    signal pullEnded(real velocity)

    clip: true
    interactive: verticalAxis || horizontalAxis
    flickableDirection: verticalAxis && horizontalAxis ? Flickable.HorizontalAndVerticalFlick
                                                       : (horizontalAxis ? Flickable.HorizontalFlick : Flickable.VerticalFlick)
    boundsBehavior: Flickable.DragAndOvershootBounds
    boundsMovement: Flickable.StopAtBounds
    contentWidth: horizontalAxis ? measuredWidth : width
    contentHeight: verticalAxis ? measuredHeight : height

    Item {
        id: holder
        width: scroll.horizontalAxis ? scroll.measuredWidth : scroll.width
        height: scroll.measuredHeight
        // Without the axis the content sits in the middle of the space it is given.
        y: scroll.verticalAxis ? 0 : (scroll.height - scroll.measuredHeight) / 2
    }

    // Sizes are only read once the scene has laid itself out: positioners place their children in the
    // frame's polish pass, and a size read before it (a column with nothing placed yet) would drop an
    // axis for good.
    property bool measurePending: true
    function requestMeasure() {
        measurePending = true
        if (scroll.Window.window)
            scroll.Window.window.update()
    }
    Connections {
        target: scroll.Window.window
        enabled: scroll.measurePending
        function onBeforeSynchronizing() { Qt.callLater(scroll.measureSettled) }
    }
    function measureSettled() {
        if (!measurePending)
            return
        measurePending = false
        measure()
    }

    function measure() {
        if (measuredHeight <= 0 || height <= 0 || width <= 0)
            return
        measuredOnce = true
        if (verticalAxis && measuredHeight <= height) {
            verticalAxis = false
            contentY = 0
        }
        if (horizontalAxis && measuredWidth <= width) {
            horizontalAxis = false
            contentX = 0
        }
    }

    onVerticalOvershootChanged: {
        if (dragging && verticalOvershoot < 0) {
            pulling = true
            pulledDown(-verticalOvershoot)
        }
    }
    onDraggingChanged: {
        if (!dragging && pulling) {
            pulling = false
            pullEnded(-verticalVelocity)
        }
    }

    onMeasuredHeightChanged: requestMeasure()
    onMeasuredWidthChanged: requestMeasure()
    // The first measurement waits for the space to be known.
    onHeightChanged: if (!measuredOnce) requestMeasure()
    onWidthChanged: if (!measuredOnce) requestMeasure()

    // Scrolls so that item (inside the content) is in view.
    function ensureVisible(item) {
        if (!verticalAxis || !item)
            return
        const top = item.mapToItem(holder, 0, 0).y
        const bottom = top + item.height
        if (top - 8 < contentY)
            contentY = Math.max(0, top - 8)
        else if (bottom + 8 > contentY + height)
            contentY = Math.min(Math.max(0, contentHeight - height), bottom + 8 - height)
    }

    Rectangle {
        parent: scroll
        objectName: "overflowFade"
        visible: scroll.verticalAxis && scroll.contentY + scroll.height < scroll.contentHeight - 1
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 32
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(scroll.fadeColor.r, scroll.fadeColor.g, scroll.fadeColor.b, 0) }
            GradientStop { position: 1.0; color: scroll.fadeColor }
        }
    }

    Rectangle {
        parent: scroll
        visible: scroll.showsIndicator && scroll.verticalAxis && scroll.contentHeight > scroll.height
        x: scroll.width - width - 3
        y: scroll.visibleArea.yPosition * scroll.height
        width: 3
        height: Math.max(12, scroll.visibleArea.heightRatio * scroll.height)
        radius: 1.5
        color: scroll.indicatorColor
        opacity: scroll.moving ? 0.6 : 0.3
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
