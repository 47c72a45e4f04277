#pragma once
// The main window's sidebar: the user's lists, the overview, the smart
// views and the user's tags as the sections of a collection view, with the
// search field above them. It follows the model through the lists and tags
// containers and the fixed sections' containers, plays structure changes as
// one animated batch once the commit's notifications have drained
// ("UpdateUserInterface"), keeps the selection on its node (or falls back
// to Actual) and tells its delegate which node was selected. Main thread.

#include "Components/MainWindow/MainContentParts.h"
#include "Components/Sidebar/ContainersSection.h"
#include "Components/Sidebar/SectionSnapshot.h"
#include "Components/Sidebar/SidebarCollectionView.h"
#include "Components/Sidebar/SidebarCollectionViewItem.h"
#include "Components/Sidebar/SidebarLayout.h"
#include "Components/Sidebar/SidebarViewControllerDelegate.h"
#include "Model/Bridging/SyncController.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/ViewController.h"

#include <optional>
#include <unordered_map>

class ListWrapper;
class SearchField;
class SidebarMaskView;
class TagWrapper;

class SidebarViewController : public Kit::ViewController,
                              public SidebarControlling,
                              public Kit::CollectionViewDataSource,
                              public KeyboardEnabledCollectionViewDelegate,
                              public SidebarLayoutDelegate,
                              public SidebarCollectionViewDelegate,
                              public ContainersSectionDelegate,
                              public SidebarCollectionViewItemEditingDelegate,
                              public SyncControllerStateObserver {
    ZF_CLASS(SidebarViewController)
public:
    using Snapshots = std::vector<ZFoundation::ObjPtr<SectionSnapshot>>;

    SidebarViewController();

    // Assigning detaches from the old database and attaches to the new one.
    DatabaseWrapper* database() const { return _database; }
    void setDatabase(DatabaseWrapper* database) override;
    SidebarViewControllerDelegate* delegate() const { return _delegate; }
    void setDelegate(SidebarViewControllerDelegate* delegate) override { _delegate = delegate; }

    void loadView() override;
    void viewDidLoad() override;

    SidebarStructureNode* selectedNode() const override;
    // Selects the item of a tag or list, tells the delegate and makes the
    // list first responder; false for other objects and items not shown.
    bool selectItem(ModelObjectWrapper* object);
    bool selectTagItemIfPresent(ModelObjectWrapper* object) override { return selectItem(object); }
    void selectListItemIfPresent(ListWrapper* list) override;
    void selectActualItem() override;
    // Select the item and open its title for renaming; false when the
    // object has no item.
    bool editListItem(ListWrapper* list) override;
    bool editTagItem(TagWrapper* tag) override;

    // Commands (SidebarCommands.cpp): validation and titles of delete:,
    // duplicate: and edit: for the selected item and of their contextual
    // forms for the item under the last context-menu click.
    bool validateMenuItem(Kit::MenuItem* item) override;
    // The node whose context menu was asked for last, or null.
    SidebarStructureNode* clickedNode() const;
    void deleteSelection();
    void contextualDelete();
    void duplicateSelection();
    void contextualDuplicate();
    void editSelection();
    void contextualEdit();

    // The sections on screen, in order.
    const Snapshots& sections() const { return _sections; }
    SidebarStructureNode* node(const Kit::IndexPath& indexPath) const;
    // The index path of the same node (a list node by its list, other
    // container nodes by their containers) in the sections on screen.
    std::optional<Kit::IndexPath> indexPathOfNode(const SidebarStructureNode* node) const;
    ContainerNode* actualNode() const { return _itemActual.get(); }
    SidebarCollectionView* collectionView() const { return _collectionView.get(); }
    SidebarMaskView* maskView() const { return _maskView.get(); }
    SearchField* searchField() const { return _searchField.get(); }
    Kit::View* searchFieldContainerView() const { return _searchFieldContainerView.get(); }
    Kit::ScrollView* scrollView() const { return _scrollView.get(); }
    double topInset() const { return _topInset; }
    double bottomInset() const { return _bottomInset; }
    bool isWaitingForNotifications() const { return _waitingForNotifications; }
    // The rename in progress: its node and its text so far.
    SidebarStructureNode* editingNode() const { return _editing ? _editing->node.get() : nullptr; }
    SidebarCollectionViewItem* editingItem() const { return _editing ? _editing->item.get() : nullptr; }

    void reload(bool animated);
    void selectAndReveal(const Kit::IndexPath& indexPath);
    void notifySelection();
    void updateInsets();
    // Lays out the root view's parts for the insets.
    void layoutParts();

    // Change observers of the lists and tags containers.
    void listsDidChange();
    void tagsDidChange();
    void scheduleUserInterfaceUpdate();
    void updateUserInterface();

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
    // The Delete key: deletes the selected list or tag where that is allowed.
    void collectionViewDidRequestDelete(KeyboardEnabledCollectionView& collectionView) override;
    ZFoundation::ObjPtr<Kit::Menu> menuForItem(SidebarCollectionView& collectionView, Kit::Menu* defaultMenu,
                                               const Kit::IndexPath& indexPath) override;
    // Drag and drop (SidebarDragAndDrop.cpp).
    bool canDragItem(SidebarCollectionView& collectionView, const Kit::IndexPath& indexPath) override;
    const Platform::PasteboardWriting* pasteboardWriterForItem(SidebarCollectionView& collectionView,
                                                               const Kit::IndexPath& indexPath) override;
    void draggingSessionWillBegin(SidebarCollectionView& collectionView, const Kit::IndexPath& indexPath) override;
    void draggingSessionEnded(SidebarCollectionView& collectionView, uint32_t operation) override;
    uint32_t validateDrop(SidebarCollectionView& collectionView, const Kit::DraggingInfo& info,
                          const Kit::IndexPath& proposed, SidebarDropOperation& operation) override;
    bool acceptDrop(SidebarCollectionView& collectionView, const Kit::DraggingInfo& info,
                    const Kit::IndexPath& indexPath, SidebarDropOperation operation) override;
    const std::optional<Kit::IndexPath>& itemBeingDragged() const { return _itemBeingDragged; }
    // Layout answers.
    bool showsInterItemGaps(const Kit::CollectionView& view, const SidebarLayout& layout, int section) override;
    bool showsHeader(const Kit::CollectionView&, const SidebarLayout&, int) override { return true; }
    bool showsFooter(const Kit::CollectionView& view, const SidebarLayout& layout, int section) override;
    double heightForHeader(const Kit::CollectionView& view, const SidebarLayout& layout, int section,
                           double width) override;
    double heightForFooter(const Kit::CollectionView& view, const SidebarLayout& layout, int section,
                           double width) override;
    double heightForItem(const Kit::CollectionView& view, const SidebarLayout& layout,
                         const Kit::IndexPath& indexPath, double width) override;

    void containersSectionDidChange(ContainersSection& section) override { scheduleUserInterfaceUpdate(); }

    void itemDidBeginEditing(SidebarCollectionViewItem& item, SidebarStructureNode* node) override;
    void itemDidEndEditing(SidebarCollectionViewItem& item, SidebarStructureNode* node) override;
    void itemTextDidChange(SidebarCollectionViewItem& item, SidebarStructureNode* node,
                           const std::u16string& text) override;

    void syncControllerStateWillChange(SyncController&) override {}
    void syncControllerStateDidChange(SyncController&) override { refreshForSyncController(); }

    using Kit::ViewController::lifeToken;

protected:
    ~SidebarViewController() override;

private:
    struct Editing {
        ZFoundation::ObjPtr<SidebarCollectionViewItem> item;
        ZFoundation::ObjPtr<SidebarStructureNode> node;
        std::u16string string;
    };

    void installCommands();
    bool canDelete(const SidebarStructureNode* node) const;
    void deleteNode(SidebarStructureNode* node);
    void duplicateNode(SidebarStructureNode* node);
    void editNode(SidebarStructureNode* node);
    bool beginEditingItem(ModelObjectWrapper* object);
    void attachDatabase();
    void detachDatabase();
    void setSyncController(SyncController* controller);
    void refreshForSyncController();
    Snapshots makeSnapshots();
    void rebuildListItems();
    void rebuildTagItems();
    void reloadEditedItem();
    void fullScreenChanged(const void* window, bool entered);

    DatabaseWrapper* _database = nullptr;
    SidebarViewControllerDelegate* _delegate = nullptr;
    Snapshots _sections;
    ZFoundation::ObjPtr<ContainersSection> _sectionOverview;
    ZFoundation::ObjPtr<StructureSection> _sectionTags;
    ZFoundation::ObjPtr<StructureSection> _sectionLists;
    ZFoundation::ObjPtr<ContainersSection> _sectionSmart;
    bool _ignoreSelectionChanges = false;
    ZFoundation::ObjPtr<ContainerNode> _itemActual;
    // Keyed by wrapper, compared and hashed as objects.
    struct WrapperHash {
        size_t operator()(const ZFoundation::ObjPtr<ZFoundation::Object>& key) const { return size_t(key->hash()); }
    };
    struct WrapperEqual {
        bool operator()(const ZFoundation::ObjPtr<ZFoundation::Object>& a,
                        const ZFoundation::ObjPtr<ZFoundation::Object>& b) const
        {
            return a.get() == b.get() || a->isEqual(b.get());
        }
    };
    using NodeCache = std::unordered_map<ZFoundation::ObjPtr<ZFoundation::Object>, ZFoundation::ObjPtr<ContainerNode>,
                                         WrapperHash, WrapperEqual>;
    NodeCache _listContainersCache;
    NodeCache _tagContainersCache;
    ZFoundation::ObjPtr<SyncController> _syncController;
    bool _waitingForNotifications = false;
    Platform::NotificationObservation _updateObservation;
    Platform::NotificationObservation _enterFullScreen;
    Platform::NotificationObservation _exitFullScreen;
    std::optional<Editing> _editing;
    std::optional<Kit::IndexPath> _itemBeingDragged;
    ZFoundation::ObjPtr<ModelObjectWrapper> _draggedObject;

    ZFoundation::ObjPtr<SidebarMaskView> _maskView;
    ZFoundation::ObjPtr<Kit::ScrollView> _scrollView;
    ZFoundation::ObjPtr<SidebarCollectionView> _collectionView;
    ZFoundation::ObjPtr<SearchField> _searchField;
    ZFoundation::ObjPtr<Kit::View> _searchFieldContainerView;
    double _topInset = 78;
    double _bottomInset = 22;
    double _topInsetShift = 0;
};
