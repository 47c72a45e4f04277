#pragma once
// The suggestion picker with its suggestions in a collection view: the
// collection view's data source and delegate over the picker's container.
// One row is highlighted to match the selected suggestion and scrolled into
// sight; container changes the container can describe are animated as one
// batch of deletions and insertions (0.35 s), others reload in full; the
// list is between one row (21) and twelve rows (252) high; the pointer
// moves the highlight and a click picks. Subclasses supply the layout and
// the rows. The view is made here: a rounded background holding the list's
// scroll view, inset by 4, and the placeholder label shown while the
// container is empty. Main thread only.

#include "Controls/CollectionViews/ScrolledCollectionView.h"
#include "Controls/PickerControl/PickerViewController.h"

#include <memory>
#include <optional>

class CollectionViewBasedPickerViewController : public PickerViewController,
                                                public Kit::CollectionViewDataSource,
                                                public MouseTrackingCollectionViewDelegate {
    ZF_CLASS(CollectionViewBasedPickerViewController)
public:
    static constexpr double listInset = 4;
    static constexpr double batchDuration = 0.35;

    CollectionViewBasedPickerViewController() = default;

    MouseTrackingCollectionView* collectionView() const { return _list.collectionView(); }
    Kit::ScrollView* scrollView() const { return _list.scrollView(); }
    // The list's height, or the height it is moving to (what the platform
    // kept in a height constraint).
    double listHeight() const;

    const std::optional<Kit::IndexPath>& highlightedItemIndexPath() const { return _highlightedItemIndexPath; }
    void setHighlightedItemIndexPath(const std::optional<Kit::IndexPath>& indexPath);

    // Made once by the subclass and handed over each time the list needs it.
    virtual std::unique_ptr<Kit::CollectionViewLayout> defaultLayout() = 0;
    virtual void reloadContent();
    // The layout's content height, clamped to one and twelve rows.
    virtual double preferredHeight();
    virtual ZFoundation::ObjPtr<PickerCollectionViewItem> instantiateCollectionViewItem(const Kit::IndexPath& indexPath) = 0;
    virtual ZFoundation::ObjPtr<Kit::View> sectionHeaderView(Kit::CollectionView& collectionView, const std::string& kind,
                                                             const Kit::IndexPath& indexPath);
    virtual void pickSelectedItems(Kit::CollectionView& collectionView, const std::set<Kit::IndexPath>& indexPaths);
    virtual void pickItemAtIndexPath(const Kit::IndexPath& indexPath);
    virtual void updateHighlight();

    void setContainer(PickerContainerInterface* container) override;
    void setSelectedSuggestionIndex(std::optional<int64_t> index) override;
    void containerDidChange() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;

    int numberOfSections(Kit::CollectionView& collectionView) override;
    int numberOfItemsInSection(Kit::CollectionView& collectionView, int section) override;
    ZFoundation::ObjPtr<Kit::CollectionViewItem> itemForIndexPath(Kit::CollectionView& collectionView,
                                                                  const Kit::IndexPath& indexPath) override;
    ZFoundation::ObjPtr<Kit::View> viewForSupplementaryElement(Kit::CollectionView& collectionView,
                                                               const std::string& kind,
                                                               const Kit::IndexPath& indexPath) override;
    void collectionViewDidSelectItems(Kit::CollectionView& collectionView,
                                      const std::set<Kit::IndexPath>& indexPaths) override;
    void collectionViewMouseEnteredItemAtIndexPath(MouseTrackingCollectionView& collectionView,
                                                   const Kit::IndexPath& indexPath) override;
    void collectionViewMouseExitedItemAtIndexPath(MouseTrackingCollectionView& collectionView,
                                                  const Kit::IndexPath& indexPath) override;

protected:
    ~CollectionViewBasedPickerViewController() override;

private:
    // Sets the list's height, through the animator inside an animation group.
    void applyListHeight(bool animated);
    void scrollToHighlight(const Kit::IndexPath& indexPath);

    ScrolledCollectionView<MouseTrackingCollectionView> _list;
    std::optional<Kit::IndexPath> _highlightedItemIndexPath;
    double _listHeight = 21;
};
