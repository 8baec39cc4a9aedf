#pragma once

#include "ui/onboarding/welcome/WelcomeSheetView.h"

#include <QAccessible>
#include <QApplication>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>

// Works a welcome sheet's Qt Quick scene from outside, as a user does: finds what is on screen,
// clicks, drags and reads pixels. Qt Quick must use the software backend (set before the application).
class WelcomeSheetDriver final
{
public:
    explicit WelcomeSheetDriver(WelcomeSheetView *view)
        : m_view(view)
    {
    }

    QQuickWidget *quick() const { return m_view->quickWidget(); }
    QQuickItem *root() const { return m_view->rootItem(); }
    QQuickItem *topPage() const { return root()->property("topPage").value<QQuickItem *>(); }
    int depth() const { return root()->property("depth").toInt(); }

    // Items of the top page by name, through the visual tree (delegates are not QObject children).
    QQuickItem *item(const QString &objectName) const
    {
        const QList<QQuickItem *> found = items(topPage(), objectName);
        return found.isEmpty() ? nullptr : found.first();
    }

    // The top page's rows in display order.
    QList<QQuickItem *> rows() const
    {
        QList<QQuickItem *> found = items(topPage(), QStringLiteral("welcomeSheetRow"));
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->property("position").toInt() < b->property("position").toInt();
        });
        return found;
    }
    static QQuickItem *parts(QQuickItem *row) { return items(row, QStringLiteral("rowParts")).value(0); }
    static QQuickItem *icon(QQuickItem *row) { return items(row, QStringLiteral("rowIcon")).value(0); }

    static QList<QQuickItem *> items(QQuickItem *in, const QString &objectName)
    {
        QList<QQuickItem *> found;
        if (!in)
            return found;
        const QList<QQuickItem *> children = in->childItems();
        for (QQuickItem *child : children) {
            if (child->objectName() == objectName)
                found.append(child);
            found.append(items(child, objectName));
        }
        return found;
    }

    // Rows show after this many milliseconds each instead of a second.
    void revealEvery(int milliseconds) { root()->setProperty("revealInterval", milliseconds); }

    QPoint centre(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    QPoint topLeft(QQuickItem *item, qreal dx = 0, qreal dy = 0) const
    {
        return item->mapToScene(QPointF(dx, dy)).toPoint();
    }

    void click(QQuickItem *item) { QTest::mouseClick(quick(), Qt::LeftButton, {}, centre(item)); }
    void press(QQuickItem *item) { QTest::mousePress(quick(), Qt::LeftButton, {}, centre(item)); }
    void release(QQuickItem *item) { QTest::mouseRelease(quick(), Qt::LeftButton, {}, centre(item)); }

    // A downward drag in steps, as a finger moves.
    void dragDown(QPoint from, int distance)
    {
        QTest::mousePress(quick(), Qt::LeftButton, {}, from);
        const int steps = 12;
        for (int step = 1; step <= steps; ++step)
            QTest::mouseMove(quick(), from + QPoint(0, distance * step / steps), 16);
        QTest::mouseRelease(quick(), Qt::LeftButton, {}, from + QPoint(0, distance));
    }

    QColor pixel(QPoint at) const { return quick()->grabFramebuffer().pixelColor(at); }

    // Every element a screen reader reads: "role name", depth first, hidden ones left out.
    QStringList accessibleElements() const
    {
        QStringList elements;
        collect(QAccessible::queryAccessibleInterface(quick()), elements);
        return elements;
    }

private:
    static void collect(QAccessibleInterface *node, QStringList &elements)
    {
        if (!node || node->state().invisible)
            return;
        const QString name = node->text(QAccessible::Name);
        if (!name.isEmpty())
            elements.append(QStringLiteral("%1 %2").arg(roleName(node->role()), name));
        for (int index = 0; index < node->childCount(); ++index)
            collect(node->child(index), elements);
    }

    static QString roleName(QAccessible::Role role)
    {
        switch (role) {
        case QAccessible::Button:
            return QStringLiteral("button");
        case QAccessible::StaticText:
            return QStringLiteral("text");
        case QAccessible::Heading:
            return QStringLiteral("heading");
        case QAccessible::Graphic:
            return QStringLiteral("graphic");
        default:
            return QStringLiteral("role%1").arg(int(role));
        }
    }

    WelcomeSheetView *m_view;
};
