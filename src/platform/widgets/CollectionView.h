#pragma once

#include "platform/widgets/CollectionViewFlowLayout.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CollectionViewCell;

// A view of one section of items laid out by a flow layout. It does not scroll by itself: it is as
// tall as its content (or its minimum height) and lives in a scroll view. Cells are made through
// the factory registered under a reuse identifier, one per item, and configured again on reload.
class CollectionView final : public QWidget
{
    Q_OBJECT

public:
    class DataSource
    {
    public:
        virtual ~DataSource() = default;
        virtual int numberOfItems(CollectionView *collectionView) const = 0;
        // Typically dequeueReusableCell() configured for the item.
        virtual CollectionViewCell *cellForItem(CollectionView *collectionView, int item) = 0;
    };

    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void didSelectItem(CollectionView *collectionView, int item) = 0;
        virtual QSizeF sizeForItem(CollectionView *collectionView, const CollectionViewFlowLayout &layout, int item) const = 0;
        virtual QMarginsF insetForSection(CollectionView *collectionView, const CollectionViewFlowLayout &layout) const
        {
            Q_UNUSED(collectionView);
            return layout.sectionInset();
        }
    };

    using CellFactory = std::function<CollectionViewCell *()>;

    explicit CollectionView(std::unique_ptr<CollectionViewFlowLayout> layout, QWidget *parent = nullptr);
    ~CollectionView() override;

    CollectionViewFlowLayout &collectionViewLayout() const { return *m_layout; }
    void setCollectionViewLayout(std::unique_ptr<CollectionViewFlowLayout> layout);

    void setDataSource(DataSource *dataSource);
    void setDelegate(Delegate *delegate);
    void registerCell(const QString &reuseIdentifier, CellFactory factory);

    // The cell of the item, made by the identifier's factory the first time.
    CollectionViewCell *dequeueReusableCell(const QString &reuseIdentifier, int item);
    // The item's cell as shown, or null.
    CollectionViewCell *cellForItem(int item) const;
    int numberOfItems() const { return int(m_cells.size()); }

    void reloadData();
    void reloadItems(const QList<int> &items);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Reusable
    {
        QString identifier;
        QPointer<CollectionViewCell> cell;
    };

    void adopt(int item, CollectionViewCell *cell);
    // Prepares the layout for a width and answers the frames of every item.
    QList<CollectionViewLayoutAttributes> layoutFor(int width) const;
    void layoutCells();

    std::unique_ptr<CollectionViewFlowLayout> m_layout;
    DataSource *m_dataSource = nullptr;
    Delegate *m_delegate = nullptr;
    QHash<QString, CellFactory> m_factories;
    QList<Reusable> m_reusable; // by item
    QList<QPointer<CollectionViewCell>> m_cells; // by item, as shown
    int m_configuring = 0; // inside the data source's cellForItem
};
