import QtQuick

// The whole sheet: a navigation stack of pages, the first one at its root. Reads the context object
// "welcomeSheet" and the haptic engine "haptics".
FocusScope {
    id: root
    objectName: "welcomeSheetRoot"

    // How long each row waits after the previous one (the first: after the row list appears), in ms.
    property int revealInterval: 1000
    // How far the sheet follows a downward drag.
    property real dragOffset: 0
    // Where the finger was when a scrolling page started to be pulled down; -1 while none is.
    property real pullStart: -1
    property var pageItems: []
    readonly property Item topPage: pageItems.length > 0 ? pageItems[pageItems.length - 1] : null
    readonly property int depth: pageItems.length

    focus: true
    clip: true

    Rectangle {
        anchors.fill: parent
        color: welcomeSheet.sheetBackgroundColor
        radius: welcomeSheet.cornerRadius
        // Square bottom corners where the surface rounds only its top.
        Rectangle {
            visible: parent.radius > 0 && !welcomeSheet.roundsBottomCorners
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.radius
            color: parent.color
        }
    }

    Item {
        id: stack
        width: root.width
        height: root.height
        y: root.dragOffset
    }

    Component {
        id: pageComponent
        WelcomeSheetPageView {
            revealInterval: root.revealInterval
            onAdvanceRequested: root.push(pageIndex + 1, true)
            onBackRequested: root.pop()
            onPulled: (overshoot) => root.pull(overshoot)
            onPullReleased: (velocity) => root.release(velocity)
        }
    }

    ParallelAnimation {
        id: transition
        property Item incoming: null
        property Item outgoing: null
        property bool popping: false
        NumberAnimation { id: incomingMove; target: transition.incoming; property: "x"; duration: 350; easing.type: Easing.OutCubic }
        NumberAnimation { id: outgoingMove; target: transition.outgoing; property: "x"; duration: 350; easing.type: Easing.OutCubic }
        onFinished: root.settleTransition()
    }

    function settleTransition() {
        const outgoing = transition.outgoing
        transition.incoming = null
        transition.outgoing = null
        if (!outgoing)
            return
        if (transition.popping)
            outgoing.destroy()
        else
            outgoing.visible = false
    }

    function finishTransition() {
        if (transition.running)
            transition.complete()
    }

    function reset() {
        finishTransition()
        for (const item of pageItems)
            item.destroy()
        pageItems = []
        dragOffset = 0
        if (welcomeSheet.pages.length > 0)
            push(0, false)
    }

    // Shows the page at index on top, with fresh state.
    function push(index, animated) {
        const pages = welcomeSheet.pages
        if (index < 0 || index >= pages.length)
            return
        finishTransition()
        const previous = topPage
        const item = pageComponent.createObject(stack, {
            page: pages[index],
            pageIndex: index,
            isLast: index === pages.length - 1,
            showsBack: index > 0,
            isiPad: welcomeSheet.isiPad,
            x: animated ? stack.width : 0
        })
        pageItems = pageItems.concat([item])
        if (previous) {
            previous.enabled = false
            previous.focus = false
        }
        item.focus = true
        if (previous) {
            if (animated) {
                transition.popping = false
                transition.incoming = item
                transition.outgoing = previous
                incomingMove.from = stack.width
                incomingMove.to = 0
                outgoingMove.from = 0
                outgoingMove.to = -stack.width * 0.3
                transition.start()
            } else {
                previous.visible = false
            }
        }
        item.appear()
    }

    function pop() {
        if (pageItems.length < 2)
            return
        finishTransition()
        const leaving = topPage
        pageItems = pageItems.slice(0, pageItems.length - 1)
        const back = topPage
        leaving.enabled = false
        back.visible = true
        back.enabled = true
        back.focus = true
        transition.popping = true
        transition.incoming = back
        transition.outgoing = leaving
        incomingMove.from = -stack.width * 0.3
        incomingMove.to = 0
        outgoingMove.from = leaving.x
        outgoingMove.to = stack.width
        transition.start()
        back.appear()
    }

    // Swiping the sheet down: it follows the finger, or resists when it may not be swiped away.
    function follow(distance) {
        if (distance <= 0) {
            dragOffset = 0
            return
        }
        dragOffset = welcomeSheet.slideToDismissEnabled ? distance : 60 * (1 - 1 / (1 + distance / 150))
    }

    // A scrolling page pulled past its top. The page moves with the sheet, so the finger is read from
    // the sheet's own (unmoving) coordinates: the pull started where the finger was when it began.
    function pull(overshoot) {
        if (pullStart < 0)
            pullStart = finger.point.position.y - overshoot
        follow(finger.point.position.y - pullStart)
    }

    function release(velocity) {
        pullStart = -1
        const farEnough = dragOffset > height * 0.25 || (velocity > 1000 && dragOffset > 20)
        if (welcomeSheet.slideToDismissEnabled && farEnough)
            slideAway.start()
        else
            settle.start()
    }

    NumberAnimation {
        id: settle
        target: root
        property: "dragOffset"
        to: 0
        duration: 250
        easing.type: Easing.OutCubic
    }

    SequentialAnimation {
        id: slideAway
        NumberAnimation { target: root; property: "dragOffset"; to: root.height; duration: 200; easing.type: Easing.InCubic }
        ScriptAction { script: welcomeSheet.requestInteractiveDismiss() }
    }

    DragHandler {
        id: sheetDrag
        objectName: "sheetDrag"
        target: null
        xAxis.enabled: false
        // A page that scrolls keeps its drags; pulling it down past its top moves the sheet instead.
        enabled: root.topPage !== null && !root.topPage.scrollsVertically
        onTranslationChanged: if (active) root.follow(translation.y)
        onActiveChanged: active ? settle.stop() : root.release(centroid.velocity.y)
    }

    // Watches the finger without taking it from anything.
    Item {
        anchors.fill: parent
        z: 10
        PointHandler {
            id: finger
        }
    }

    Connections {
        target: welcomeSheet
        function onPagesChanged() { root.reset() }
        function onPresented() {
            slideAway.stop()
            settle.stop()
            root.dragOffset = 0
        }
    }

    Component.onCompleted: reset()
}
