/*
 * Checks TagListView, which flows its tag views into rows that wrap at a given width. Tags are
 * spaced by marginX within a row and rows by marginY, and each row is aligned to the leading edge,
 * the centre or the trailing edge. The tests compare tagFrames and heightForWidth with these
 * rules, then check per-tag colours, the tagPressed signal with its text and index, Tab order,
 * accessible names, and removing all tags. sampleList builds the six-prompt list with phone or
 * tablet fonts and margins.
 */
#include "TestSupport.h"

#include "platform/widgets/TagListView.h"
#include "platform/widgets/TagView.h"

#include <QSignalSpy>
#include <QVBoxLayout>

using Alignment = TagListView::Alignment;

namespace {

// The tag at each index is expected to carry the prompt at the same index.
const QStringList kSamplePrompts{
    QStringLiteral("An oil painting of cliffs in Positano by the ocean"),
    QStringLiteral("Van Gogh's Starry Night"),
    QStringLiteral("Cyberpunk Tokyo"),
    QStringLiteral("Ancient Roman street"),
    QStringLiteral("Ship fighting against raging sea"),
    QStringLiteral("Beautiful bird flying in a flower garden"),
};

// The tag list as the generator screen sets it up, phone or tablet.
std::unique_ptr<TagListView> sampleList(bool tablet)
{
    auto list = std::make_unique<TagListView>();
    QFont font = list->font();
    font.setPixelSize(tablet ? 15 : 12);
    font.setBold(true);
    list->setFont(font);
    list->setTextColor(Qt::white);
    list->setTagBackgroundColor(Qt::black);
    list->setPaddingX(6);
    list->setPaddingY(8);
    list->setMarginX(tablet ? 8 : 4);
    list->setMarginY(tablet ? 10 : 5);
    list->setCornerRadius(5);
    list->setAlignment(Alignment::center);
    list->addTags(kSamplePrompts);
    return list;
}

// Tag frames grouped into rows, top to bottom.
QList<QList<QRect>> rowsOf(const QList<QRect> &frames)
{
    // Starts a new row whenever a frame's top differs from the current row's first top, so frames
    // must come in row order.
    QList<QList<QRect>> rows;
    for (const QRect &frame : frames) {
        if (rows.isEmpty() || rows.last().first().top() != frame.top())
            rows.append(QList<QRect>());
        rows.last().append(frame);
    }
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(TagListView::Alignment)

class TagListViewTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wrapsToItsWidth_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("width");
        QTest::addColumn<Alignment>("alignment");

        // Widths are the screen width less the side insets: 390 − 2 × 15 = 360 and 820 − 2 × 70 =
        // 680.
        QTest::newRow("phone: 390 less 15 each side") << false << 360 << Alignment::center;
        QTest::newRow("tablet: 820 less 70 each side") << true << 680 << Alignment::center;
        // At 180 the longest prompt cannot fit, so its frame must be narrowed to the list's width.
        QTest::newRow("narrower than the longest tag") << false << 180 << Alignment::center;
        QTest::newRow("left aligned") << false << 360 << Alignment::leading;
        QTest::newRow("right aligned") << false << 360 << Alignment::trailing;
        QTest::newRow("wide enough for one row") << false << 3000 << Alignment::center;
    }

    void wrapsToItsWidth()
    {
        QFETCH(bool, tablet);
        QFETCH(int, width);
        QFETCH(Alignment, alignment);

        std::unique_ptr<TagListView> list = sampleList(tablet);
        list->setAlignment(alignment);
        const QList<QRect> frames = list->tagFrames(width);
        QCOMPARE(frames.size(), kSamplePrompts.size());
        const int tagHeight = list->tagViews().first()->sizeHint().height();
        const QList<QList<QRect>> rows = rowsOf(frames);

        for (int r = 0; r < rows.size(); ++r) {
            const QList<QRect> &row = rows.at(r);
            // Rows follow each other at the row spacing.
            QCOMPARE(row.first().top(), r * (tagHeight + list->marginY()));
            for (int i = 1; i < row.size(); ++i)
                QCOMPARE(row.at(i).left(), row.at(i - 1).right() + 1 + list->marginX());
            QVERIFY(row.first().left() >= 0);
            QVERIFY(row.last().right() < width);
            const int before = row.first().left();
            // before and after are the free pixels left of the first tag and right of the last
            // one.
            const int after = width - 1 - row.last().right();
            switch (alignment) {
            case Alignment::center:
                // Centring may leave one pixel more on one side when the free space is odd.
                QVERIFY2(std::abs(before - after) <= 1, qPrintable(QStringLiteral("%1 / %2").arg(before).arg(after)));
                break;
            case Alignment::leading:
                QCOMPARE(before, 0);
                break;
            case Alignment::trailing:
                QCOMPARE(after, 0);
                break;
            }
            // A row takes a tag more only when the next would not fit.
            if (r + 1 < rows.size()) {
                const int used = row.last().right() + 1 - row.first().left();
                // The first tag of the next row is found by its frame's index, and its natural
                // width is used for the fit check.
                const int next = list->tagViews().at(int(frames.indexOf(rows.at(r + 1).first())))->sizeHint().width();
                // Rows fill greedily: a tag moved to the next row must not have fitted after the
                // last tag with its margin.
                QVERIFY(used + list->marginX() + next > width);
            }
        }
        // Every tag shows whole unless it alone is wider than the list.
        for (int i = 0; i < frames.size(); ++i) {
            const int wanted = list->tagViews().at(i)->sizeHint().width();
            // A tag's frame is its natural width, clipped only to the list's width.
            QCOMPARE(frames.at(i).width(), qMin(wanted, width));
        }
        // Height is rows × tag height plus marginY between rows. A single row has no margin.
        QCOMPARE(list->heightForWidth(width), rows.size() * tagHeight + (int(rows.size()) - 1) * list->marginY());
        if (width >= 3000)
            QCOMPARE(rows.size(), 1);
    }

    void aLayoutGivesItTheHeightForItsWidth()
    {
        // In the generator screen's column the list gets all its rows, not the height of one.
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        layout->setContentsMargins(15, 0, 15, 0);
        std::unique_ptr<TagListView> owned = sampleList(false);
        // Ownership passes to the column through the layout, which deletes the list with the
        // column.
        TagListView *list = owned.release();
        layout->addWidget(list);
        layout->addStretch();
        column.resize(390, 800);
        column.show();
        // The layout's side margins leave 390 − 30 = 360 for the list.
        QTRY_COMPARE(list->width(), 360);
        // The layout must ask heightForWidth, so the list gets the height of all its rows.
        QCOMPARE(list->height(), list->heightForWidth(360));
        QVERIFY(rowsOf(list->tagFrames(360)).size() > 1);
        for (int i = 0; i < list->tagViews().size(); ++i)
            QCOMPARE(list->tagViews().at(i)->geometry(), list->tagFrames(360).at(i));
    }

    void coloursPerTag()
    {
        std::unique_ptr<TagListView> list = sampleList(false);
        list->resize(360, list->heightForWidth(360));
        const QColor accent(0x3B, 0x82, 0xF6);
        QList<TagView *> tags = list->tagViews();
        tags.at(3)->setTagBackgroundColor(accent);
        for (int i = 0; i < tags.size(); ++i) {
            const QColor expected = i == 3 ? accent : QColor(Qt::black);
            QCOMPARE(tags.at(i)->tagBackgroundColor(), expected);
            // And that is what is drawn: the padding above the text shows the background.
            const QImage drawn = tags.at(i)->grab().toImage();
            // y = 3 lies in the 8-point top padding above the text, so that pixel shows only the
            // tag's background.
            QCOMPARE(drawn.pixelColor(drawn.width() / 2, 3), expected);
            QCOMPARE(tags.at(i)->textColor(), QColor(Qt::white));
        }
        // Resetting every tag, as the screen does before it highlights another.
        for (TagView *tag : tags)
            tag->setTagBackgroundColor(Qt::black);
        tags.at(0)->setTagBackgroundColor(accent);
        // Setting one tag's colour affects no other tag.
        QCOMPARE(tags.at(3)->tagBackgroundColor(), QColor(Qt::black));
        QCOMPARE(tags.at(0)->tagBackgroundColor(), accent);
    }

    void pressingATagReportsIt_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << 2 << QStringLiteral("click");
        QTest::newRow("Space") << 4 << QStringLiteral("space");
        QTest::newRow("Return") << 5 << QStringLiteral("return");
        QTest::newRow("Enter") << 0 << QStringLiteral("enter");
    }

    void pressingATagReportsIt()
    {
        QFETCH(int, index);
        QFETCH(QString, how);

        std::unique_ptr<TagListView> list = sampleList(false);
        list->resize(360, list->heightForWidth(360));
        list->show();
        QSignalSpy pressed(list.get(), &TagListView::tagPressed);
        TagView *tag = list->tagViews().at(index);
        if (how == QStringLiteral("click")) {
            QTest::mouseClick(tag, Qt::LeftButton);
        } else {
            tag->setFocus(Qt::TabFocusReason);
            const Qt::Key key = how == QStringLiteral("space") ? Qt::Key_Space : how == QStringLiteral("return") ? Qt::Key_Return : Qt::Key_Enter;
            // Enter is the keypad key, so it is sent with KeypadModifier.
            QTest::keyClick(tag, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        }
        QTRY_COMPARE(pressed.size(), 1);
        // tagPressed carries the tag's text first and its index second.
        QCOMPARE(pressed.first().at(0).toString(), kSamplePrompts.at(index));
        QCOMPARE(pressed.first().at(1).toInt(), index);
    }

    void tagsAreReachedInOrderWithTab()
    {
        std::unique_ptr<TagListView> list = sampleList(false);
        list->resize(360, list->heightForWidth(360));
        list->show();
        // Focus changes with Tab only take effect in an active window.
        QApplication::setActiveWindow(list.get());
        list->tagViews().first()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->tagViews().first()->hasFocus());
        for (int i = 1; i < list->tagViews().size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), list->tagViews().at(i));
        }
        for (int i = 0; i < list->tagViews().size(); ++i)
            QCOMPARE(list->tagViews().at(i)->accessibleName(), kSamplePrompts.at(i));
    }

    void removingAllTagsEmptiesTheList()
    {
        std::unique_ptr<TagListView> list = sampleList(false);
        QPointer<TagView> first = list->tagViews().first();
        list->removeAllTags();
        // The QPointer is already null without an event loop turn, so the tag views are destroyed
        // at once.
        QVERIFY(!first);
        QVERIFY(list->tagViews().isEmpty());
        // An empty list needs no height, and no negative margin term is added.
        QCOMPARE(list->heightForWidth(360), 0);
        // New tags count from the start again.
        list->addTag(QStringLiteral("Cyberpunk Tokyo"));
        QSignalSpy pressed(list.get(), &TagListView::tagPressed);
        list->tagViews().first()->click();
        // After removal, indices count from 0 again.
        QCOMPARE(pressed.first().at(1).toInt(), 0);
    }
};

PIXOVERA_WIDGET_TEST_MAIN(TagListViewTest)
#include "tst_taglistview.moc"
