#pragma once
// The content of the search results panel: the tasks that match the
// current query, one section per list under the list's title, or a
// placeholder when nothing matches. The list is as tall as its content,
// between 180 and 800 points. While the results show, the arrow keys move
// a hover highlight through them (the key focus stays in the search field)
// and Return reveals the hovered task in the main window; a link dropped
// on a result makes the dragged task enable that result's task.

#include "Components/Search/SearchResultsCollectionView.h"
#include "Components/Search/SearchResultsLayout.h"
#include "Components/TaskLinkingUI/LinkingArea.h"
#include "Controls/CollectionViews/ScrolledCollectionView.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/ViewController.h"

#include <functional>

class ActionContext;
class DatabaseWrapper;
class SearchResultsContainerWrapper;
class SearchTaskCollectionViewItem;
class TaskWrapper;
class ZXLabel;

class SearchResultsViewController : public Kit::ViewController,
                                    public Kit::CollectionViewDataSource,
                                    public MouseTrackingCollectionViewDelegate,
                                    public SearchResultsLayoutDelegate,
                                    public SearchResultsDropDelegate,
                                    public LinkingArea {
    ZF_CLASS(SearchResultsViewController)
public:
    SearchResultsViewController();

    DatabaseWrapper* database() const { return _database; }
    // Takes the database's search results as the container.
    void setDatabase(DatabaseWrapper* database);
    ActionContext* context() const { return _context; }
    void setContext(ActionContext* context) { _context = context; }
    SearchResultsContainerWrapper* container() const { return _container.get(); }

    // Reloads from the container: rows, list height and placeholder.
    void containerDidChange();
    // The content height limited to 180..800; 180 before the list exists.
    double listHeight() const;
    // Called after the list height changed, with the new height.
    std::function<void(double)> heightDidChange;

    SearchResultsCollectionView* collectionView() const { return _list.collectionView(); }
    bool isPlaceholderShown() const;
    // Handles a key press while the results show; false swallows it.
    bool handleKeyDown(const Kit::Event& event);

    void loadView() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

    // Data source.
    int numberOfSections(Kit::CollectionView& collectionView) override;
    int numberOfItemsInSection(Kit::CollectionView& collectionView, int section) override;
    ZFoundation::ObjPtr<Kit::CollectionViewItem> itemForIndexPath(Kit::CollectionView& collectionView,
                                                                 const Kit::IndexPath& indexPath) override;
    ZFoundation::ObjPtr<Kit::View> viewForSupplementaryElement(Kit::CollectionView& collectionView,
                                                               const std::string& kind,
                                                               const Kit::IndexPath& indexPath) override;
    // Delegate.
    void collectionViewDidSelectItems(Kit::CollectionView& collectionView,
                                      const std::set<Kit::IndexPath>& indexPaths) override;
    void collectionViewMouseEnteredItemAtIndexPath(MouseTrackingCollectionView& collectionView,
                                                   const Kit::IndexPath& indexPath) override;
    void collectionViewMouseExitedItemAtIndexPath(MouseTrackingCollectionView& collectionView,
                                                  const Kit::IndexPath& indexPath) override;
    double heightForItem(const Kit::CollectionView& view, const SearchResultsLayout& layout,
                         const Kit::IndexPath& indexPath, double width) override;
    uint32_t validateDrop(const Platform::PasteboardReading& pasteboard, const Kit::IndexPath& indexPath) override;
    bool acceptDrop(const Platform::PasteboardReading& pasteboard, const Kit::IndexPath& indexPath) override;

    // A link drag runs here when it starts from a result's knob.
    Kit::View* linkingAreaView() const override;
    // The row of the dragged task, when it shows.
    LinkingSource* linkingSource() override;
    DatabaseWrapper* linkingDatabase() const override { return _database; }
    bool isReplaceable() const override { return false; }
    // A knob asks to start a link drag; only knobs inside the results are handled.
    void linkOutletWantsToInitiateLinking(const void* outlet);

    // The task at a row, or null.
    ZFoundation::ObjPtr<TaskWrapper> taskAt(const Kit::IndexPath& indexPath) const;

protected:
    ~SearchResultsViewController() override;

private:
    void setContainer(SearchResultsContainerWrapper* container);
    void configure(SearchTaskCollectionViewItem& item, const Kit::IndexPath& indexPath) const;

    DatabaseWrapper* _database = nullptr;
    ActionContext* _context = nullptr;
    ZFoundation::ObjPtr<SearchResultsContainerWrapper> _container;
    ScrolledCollectionView<SearchResultsCollectionView> _list;
    ZFoundation::ObjPtr<Kit::View> _placeholderView;
    ZFoundation::ObjPtr<ZXLabel> _labelPlaceholder;
    ZFoundation::ObjPtr<SearchTaskCollectionViewItem> _prototype;
    double _listHeight;
    int _eventMonitor = 0;
    Platform::NotificationObservation _linkRequests;
};
