#pragma once
// A sectioned grid of item views placed by a layout. Only the items that
// meet the visible rectangle have views; those that leave it go back to a
// pool of their kind and are reused. Selection is single: a click selects
// (and tells the delegate), the arrow keys move it.
//
// Sections and items are deleted, inserted and moved in batches
// (performBatchUpdates): each call counts sections and items as they stand
// after the calls before it, so moves apply one after another. At the end
// the items in sight keep their views and slide to their new places,
// animated when the batch runs inside an animation group; the selection
// follows its item. A batch whose result disagrees with the data source's
// counts falls back to a reload.

#include "Platform/Kit/CollectionViewItem.h"
#include "Platform/Kit/CollectionViewLayout.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace Kit {

class CollectionView;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView& collectionView) { return 1; }
    virtual int numberOfItemsInSection(CollectionView& collectionView, int section) = 0;
    // Usually collectionView.makeItem(kind, indexPath), then set up for that index path.
    virtual ZFoundation::ObjPtr<CollectionViewItem> itemForIndexPath(CollectionView& collectionView,
                                                                     const IndexPath& indexPath) = 0;
    // Usually collectionView.makeSupplementaryView(kind, identifier, indexPath), then set up.
    virtual ZFoundation::ObjPtr<View> viewForSupplementaryElement(CollectionView& collectionView,
                                                                  const std::string& kind, const IndexPath& indexPath)
    {
        return {};
    }
};

class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    // The user selected these items (programmatic selection does not call it).
    virtual void collectionViewDidSelectItems(CollectionView& collectionView, const std::set<IndexPath>& indexPaths) {}
    virtual void collectionViewDidDeselectItems(CollectionView& collectionView,
                                                const std::set<IndexPath>& indexPaths)
    {
    }
};

enum class CollectionViewScrollPosition { None = 0, Top = 1, CenteredVertically = 2, Bottom = 4, NearestHorizontalEdge = 512 };

class CollectionView : public View {
    ZF_CLASS(CollectionView)
public:
    explicit CollectionView(const Rect& frame = {});

    CollectionViewDataSource* dataSource() const { return _dataSource; }
    void setDataSource(CollectionViewDataSource* dataSource);
    CollectionViewDelegate* delegate() const { return _delegate; }
    void setDelegate(CollectionViewDelegate* delegate) { _delegate = delegate; }
    CollectionViewLayout* collectionViewLayout() const { return _layout.get(); }
    void setCollectionViewLayout(std::unique_ptr<CollectionViewLayout> layout);

    // Items of a kind are made by the factory when the pool has none.
    void registerItemKind(const std::string& kind, std::function<ZFoundation::ObjPtr<CollectionViewItem>()> factory);
    ZFoundation::ObjPtr<CollectionViewItem> makeItem(const std::string& kind, const IndexPath& indexPath);
    // Supplementary views of a kind (a header, a footer, the gap indicator)
    // under an identifier; made by the factory when the pool has none. The
    // gap indicator is made by the collection view itself, from the first
    // factory registered for its kind.
    void registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                   std::function<ZFoundation::ObjPtr<View>()> factory);
    ZFoundation::ObjPtr<View> makeSupplementaryView(const std::string& kind, const std::string& identifier,
                                                    const IndexPath& indexPath);
    // The supplementary view on screen for the kind and index path, or null.
    View* supplementaryViewForElementKind(const std::string& kind, const IndexPath& indexPath) const;

    // Asks the data source again for the counts and every visible item.
    void reloadData();
    // Asks the data source again for these items and lays the view out
    // anew; an item the data source hands back unchanged keeps its view in
    // place (and whatever has the keyboard focus in it).
    void reloadItemsAtIndexPaths(const std::set<IndexPath>& indexPaths);

    // Runs `updates`, whose calls below change the sections and items, as
    // one batch; `completion` runs when its animations have ended (at once
    // outside an animation group), with false when the batch fell back to
    // a reload.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});
    void deleteSections(const std::set<int>& sections);
    // At these indexes after the insertion.
    void insertSections(const std::set<int>& sections);
    void deleteItemsAtIndexPaths(const std::set<IndexPath>& indexPaths);
    // At these index paths after the insertion.
    void insertItemsAtIndexPaths(const std::set<IndexPath>& indexPaths);
    // Takes the item out and puts it back so that it ends up at `to`.
    void moveItemAtIndexPath(const IndexPath& from, const IndexPath& to);
    int numberOfSections() const { return int(_counts.size()); }
    int numberOfItemsInSection(int section) const;
    bool containsIndexPath(const IndexPath& indexPath) const;

    // The item on screen at the index path, or null.
    CollectionViewItem* itemAtIndexPath(const IndexPath& indexPath) const;
    std::vector<CollectionViewItem*> visibleItems() const;
    // Any item of the layout, on screen or not; the point is in this view's coordinates.
    std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
    Rect frameForItemAtIndexPath(const IndexPath& indexPath) const;

    // What a drop at the point would target, as the layout answers.
    std::optional<CollectionViewLayoutAttributes> dropTargetAtPoint(Point point) const;
    // Marks the drop target while a drag is over the view: an item shows the
    // drop-target highlight, a gap the gap indicator; none clears the mark.
    void setDropTarget(const std::optional<CollectionViewLayoutAttributes>& target);
    const std::optional<CollectionViewLayoutAttributes>& dropTarget() const { return _dropTarget; }
    View* gapIndicatorView() const { return _gapIndicator.get(); }

    bool isSelectable() const { return _selectable; }
    void setSelectable(bool selectable) { _selectable = selectable; }
    const std::set<IndexPath>& selectionIndexPaths() const { return _selection; }
    // Replaces the selection (single selection: the first path) without telling the delegate.
    void selectItemsAtIndexPaths(const std::set<IndexPath>& indexPaths, CollectionViewScrollPosition position);
    void deselectAll();
    void scrollToItemsAtIndexPaths(const std::set<IndexPath>& indexPaths, CollectionViewScrollPosition position);

    // Filled behind the items; none by default.
    const std::optional<Color>& backgroundColor() const { return _background; }
    void setBackgroundColor(std::optional<Color> color);

    // Brings the frame up to the layout and the item views up to the visible rectangle.
    void tile();

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return _selectable; }
    void layout() override { tile(); }
    void drawRect(GraphicsContext& context, const Rect& dirtyRect) override;
    void mouseDown(const Event& event) override;
    void keyDown(const Event& event) override;

protected:
    ~CollectionView() override;

private:
    // One item's place during a batch: the item it started as (or -1 for
    // an inserted one).
    struct BatchSlot {
        IndexPath origin{-1, -1};
    };
    bool validBatchPath(const IndexPath& path) const;
    // Brings the items to the batch's result; false when it fell back to a reload.
    bool applyBatch();

    // True when it laid the items out anew (first, after an invalidation or for a new width).
    bool ensureLayout();
    void setSelection(const std::set<IndexPath>& selection);
    void recycle(CollectionViewItem* item);
    void recycleSupplementary(View* view);
    void tileSupplementaryViews(const Rect& visible);
    // The item before or after the index path in all sections' order, skipping empty sections.
    std::optional<IndexPath> neighbour(const IndexPath& from, int direction) const;

    CollectionViewDataSource* _dataSource = nullptr;
    CollectionViewDelegate* _delegate = nullptr;
    std::unique_ptr<CollectionViewLayout> _layout;
    bool _layoutValid = false;
    std::vector<int> _counts;
    std::map<IndexPath, ZFoundation::ObjPtr<CollectionViewItem>> _visible;
    std::unordered_map<std::string, std::function<ZFoundation::ObjPtr<CollectionViewItem>()>> _factories;
    std::unordered_map<std::string, std::vector<ZFoundation::ObjPtr<CollectionViewItem>>> _pool;
    std::unordered_map<const CollectionViewItem*, std::string> _kinds;
    // Supplementary views by (kind, identifier), on screen by (kind, index path).
    std::map<std::pair<std::string, std::string>, std::function<ZFoundation::ObjPtr<View>()>> _supplementaryFactories;
    std::map<std::pair<std::string, std::string>, std::vector<ZFoundation::ObjPtr<View>>> _supplementaryPool;
    std::unordered_map<const View*, std::pair<std::string, std::string>> _supplementaryKinds;
    std::map<std::pair<std::string, IndexPath>, ZFoundation::ObjPtr<View>> _visibleSupplementary;
    std::optional<CollectionViewLayoutAttributes> _dropTarget;
    ZFoundation::ObjPtr<View> _gapIndicator;
    std::set<IndexPath> _selection;
    bool _selectable = true;
    std::optional<Color> _background;
    int _batchDepth = 0;
    bool _batchBroken = false;
    std::vector<std::vector<BatchSlot>> _batch;
};

} // namespace Kit
