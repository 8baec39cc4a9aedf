import QtQuick

// One page: title and rows in a scroll area that scrolls only when they overflow, then the optional
// and main buttons.
FocusScope {
    id: pageView
    objectName: "welcomeSheetPage"
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    property var page: ({})
    property int pageIndex: 0
    property bool isLast: true
    property bool showsBack: false
    // Fixed when the page is made.
    property bool isiPad: false
    property int revealInterval: 1000
    // -1 hides every row; it rises to the last row's position and is never lowered.
    property int animationProgress: -1

    readonly property var rows: page.rows || []
    readonly property bool scrollsVertically: scroll.verticalAxis
    readonly property color accentColor: page.hasAccentColor ? page.accentColor : welcomeSheet.platformAccentColor
    // Titles and rows are white on the page's own colour; without one they follow the appearance.
    readonly property color textColor: page.hasBackgroundColor ? "white" : welcomeSheet.labelColor
    readonly property real bottomSidePadding: welcomeSheet.sideInset + 15

    signal advanceRequested()
    signal backRequested()
    // The scrolling content was pulled down past its top (the sheet follows), then let go.
    signal pulled(real overshoot)
    signal pullReleased(real velocity)

    function pick(tablet, phone) { return isiPad ? tablet : phone }

    // The row list appeared: row i shows i + 1 intervals from now, each with a light tick.
    function appear() {
        if (rows.length === 0)
            return
        reveal.next = 0
        reveal.restart()
    }

    Timer {
        id: reveal
        objectName: "revealTimer"
        property int next: 0
        interval: pageView.revealInterval
        repeat: true
        onTriggered: {
            haptics.lightImpact()
            pageView.animationProgress = Math.max(pageView.animationProgress, next)
            next += 1
            if (next >= pageView.rows.length)
                stop()
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: pageView.page.hasBackgroundColor === true
        color: visible ? pageView.page.backgroundColor : "transparent"
    }

    WelcomeSheetTextButton {
        id: backButton
        objectName: "backButton"
        visible: pageView.showsBack
        z: 1
        x: 12
        y: 10
        text: qsTr("Back")
        leadingChevron: true
        color: pageView.accentColor
        fontFamily: welcomeSheet.systemFontFamily
        pixelSize: 17
        onActivated: pageView.backRequested()
    }

    OverflowScrollView {
        id: scroll
        objectName: "overflowScroll"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomPart.top
        showsIndicator: true
        indicatorColor: pageView.textColor
        fadeColor: pageView.page.hasBackgroundColor === true ? pageView.page.backgroundColor : welcomeSheet.sheetBackgroundColor
        onPulledDown: (distance) => pageView.pulled(distance)
        onPullEnded: (velocity) => pageView.pullReleased(velocity)

        Column {
            id: content
            width: scroll.width
            topPadding: 30
            leftPadding: pageView.pick(45, 20)
            rightPadding: pageView.pick(45, 20)
            spacing: welcomeSheet.sectionSpacing
            readonly property real innerWidth: Math.max(0, width - leftPadding - rightPadding)

            Item {
                width: content.innerWidth
                height: title.height + 40

                Text {
                    id: title
                    textFormat: Text.PlainText // a sheet's texts come from a file: never markup
                    objectName: "pageTitle"
                    y: 40
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(Math.ceil(titleWidth.implicitWidth) + 1, parent.width)
                    text: pageView.page.title || ""
                    color: pageView.textColor
                    font.family: welcomeSheet.scriptFontFamily
                    font.pixelSize: pageView.pick(48, 36)
                    font.bold: true
                    wrapMode: Text.Wrap
                    lineHeightMode: Text.FixedHeight
                    lineHeight: titleMetrics.height + 8
                    horizontalAlignment: pageView.isiPad ? Text.AlignHCenter : Text.AlignLeft
                    Accessible.role: Accessible.Heading
                    Accessible.name: text

                    FontMetrics {
                        id: titleMetrics
                        font.family: title.font.family
                        font.pixelSize: title.font.pixelSize
                        font.weight: title.font.weight
                    }

                    Text {
                        id: titleWidth
                        textFormat: Text.PlainText
                        // The text unwrapped, for its natural width; each font property on its own, as a
                        // whole-font binding misses later size changes.
                        visible: false
                        font.family: title.font.family
                        font.pixelSize: title.font.pixelSize
                        font.weight: title.font.weight
                        text: title.text
                    }
                }
            }

            Item {
                width: content.innerWidth
                height: rowList.height + rowList.y

                Column {
                    id: rowList
                    objectName: "rowList"
                    y: pageView.pick(0, 40)
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: pageView.pick(60, 30)

                    Repeater {
                        model: pageView.rows
                        delegate: WelcomeSheetRow {
                            required property var modelData
                            required property int index
                            row: modelData
                            position: index
                            progress: pageView.animationProgress
                            isiPad: pageView.isiPad
                            availableWidth: content.innerWidth
                            sidePadding: pageView.pick(100, pageView.bottomSidePadding)
                            textColor: pageView.textColor
                            tint: modelData.hasAccentColor ? modelData.accentColor : welcomeSheet.platformAccentColor
                            onActiveFocusChanged: if (activeFocus) scroll.ensureVisible(this)
                        }
                    }
                }
            }
        }
    }

    Column {
        id: bottomPart
        objectName: "bottomPart"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(0, parent.width - 2 * pageView.bottomSidePadding)
        bottomPadding: 60
        spacing: 5

        WelcomeSheetTextButton {
            id: optionalButton
            objectName: "optionalButton"
            visible: pageView.page.showsOptionalButton === true
            width: parent.width
            topPadding: 16
            text: pageView.page.optionalButtonTitle || ""
            color: pageView.accentColor
            fontFamily: welcomeSheet.systemFontFamily
            pixelSize: 17
            fontWeight: Font.Medium
            onActivated: welcomeSheet.pressOptionalButton(pageView.pageIndex)
        }

        WelcomeSheetMainButton {
            id: mainButton
            objectName: "mainButton"
            width: parent.width
            text: pageView.page.mainButtonTitle || ""
            faceColor: pageView.accentColor
            faceWidth: pageView.isiPad ? welcomeSheet.scaledWidth / (pageView.isLast ? 1.5 : 1.7) : width - 20
            satisfying: pageView.isLast
            fontFamily: welcomeSheet.systemFontFamily
            fontWeight: pageView.isLast ? Font.DemiBold : Font.Bold
            onActivated: {
                if (pageView.isLast) {
                    haptics.mediumImpact()
                    welcomeSheet.finish()
                } else {
                    pageView.advanceRequested()
                }
            }
        }
    }
}
