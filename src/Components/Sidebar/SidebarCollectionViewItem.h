#pragma once
// One row of the sidebar: the node's icon (for a tag its colour dot), its
// title and a badge with the number of stored objects in its container. It
// draws its selection and drop-target states on its background, recolours
// itself as the window, the application or the sidebar gains or loses
// focus, renames editable nodes in place and makes the image shown while
// it is dragged. Main thread only.
//
// A rename starts on a double click (or beginEditing) of a selected item
// whose node is editable. Return, or a press outside the item, ends it and
// hands the text to the node; Escape ends it and keeps the old title. An
// empty or unchanged title is not stored.

#include "Components/Sidebar/SidebarStructureNode.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Platform/Kit/CollectionViewItem.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/WeakRef.h"

#include <functional>

class ColorButton;
class SidebarCollectionViewItem;
class SpinnerLabel;
class ZXLabel;

namespace Kit {
class CollectionView;
class ImageView;
class TextField;
} // namespace Kit

class SidebarCollectionViewItemEditingDelegate {
public:
    virtual ~SidebarCollectionViewItemEditingDelegate() = default;
    virtual void itemDidBeginEditing(SidebarCollectionViewItem& item, SidebarStructureNode* node) = 0;
    // After the node got its new title (or kept its old one).
    virtual void itemDidEndEditing(SidebarCollectionViewItem& item, SidebarStructureNode* node) = 0;
    // Once with the starting text, then after each edit.
    virtual void itemTextDidChange(SidebarCollectionViewItem& item, SidebarStructureNode* node,
                                   const std::u16string& text) = 0;
    Kit::LifeToken lifeToken() const { return _lifeToken; }

private:
    Kit::LifeToken _lifeToken = std::make_shared<const char>();
};

// The item's view: a double click runs the handler instead of reaching the
// base class; dragging on it never moves the window.
class SidebarCollectionViewItemBackgroundView : public BackgroundView {
    ZF_CLASS(SidebarCollectionViewItemBackgroundView)
public:
    explicit SidebarCollectionViewItemBackgroundView(const Kit::Rect& frame = {}) : BackgroundView(frame) {}

    std::function<void()> doubleClickHandler;
    // Places the parts; set by the item.
    std::function<void()> layoutHandler;

    void mouseDown(const Kit::Event& event) override;
    bool mouseDownCanMoveWindow() const override { return false; }
    void layout() override;
};

class SidebarCollectionViewItem : public Kit::CollectionViewItem {
    ZF_CLASS(SidebarCollectionViewItem)
public:
    enum class FocusState { none, unfocused, focused };

    // Metrics of the row's parts.
    static constexpr double contentInset = 8;
    static constexpr double iconSide = 16;
    static constexpr double iconTitleSpacing = 8;
    static constexpr double titleBadgeSpacing = 6;
    static constexpr double titleVerticalPadding = 7;

    SidebarCollectionViewItem();

    // The class's name, under which the sidebar registers and makes items.
    static const std::string& identifier();

    SidebarStructureNode* node() const { return _node.get(); }
    void setNode(SidebarStructureNode* node);
    SidebarCollectionViewItemEditingDelegate* editingDelegate() const { return _editingDelegate.get(); }
    void setEditingDelegate(SidebarCollectionViewItemEditingDelegate* delegate) { _editingDelegate = delegate; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;
    void setSelected(bool selected) override;
    void setHighlightState(Kit::CollectionViewItemHighlightState state) override;
    // A pooled item lets go of its node (and stops following its container),
    // unless it is the one being renamed, which the sidebar hands out again.
    void prepareForReuse() override;

    // Starts the rename of a selected item with an editable node.
    void beginEditing();
    bool isEditing() const { return _editor != nullptr; }
    // Ends the rename; stores the field's text unless `cancel`.
    void endEditing(bool cancel = false);
    // The double click's steps: select this item alone (telling the
    // collection view's delegate), then begin the rename.
    void handleDoubleClick();

    // The row height for the title at the width (or for the rename's text).
    double fittingHeight(double width, const std::u16string* text = nullptr) const;

    FocusState focusState() const;
    // The node's container changed: updates the badge when its stored count did.
    void containerDidChange();
    // The background of a selected item, then the colours.
    void validateAppearance();
    void refresh();

    // The icon (or colour dot) and title on a dark rounded plate, without the badge.
    ZFoundation::ObjPtr<Kit::Image> draggingImage();

    // Parts, for the sidebar and tests.
    BackgroundView* backgroundView() const;
    Kit::View* containerView() const { return _containerView.get(); }
    Kit::ImageView* imageView() const { return _imageView.get(); }
    ColorButton* colorButton() const { return _colorButton.get(); }
    ZXLabel* titleLabel() const { return _titleLabel.get(); }
    // The field of the rename in progress, or null.
    Kit::TextField* textField() const { return _editor.get(); }
    SpinnerLabel* badgeLabel() const { return _badgeLabel.get(); }
    Kit::View* currentContentView() const { return _currentContentView.get(); }
    // The collection view that shows the item, or null.
    Kit::CollectionView* collectionView() const;

protected:
    ~SidebarCollectionViewItem() override;

private:
    void observeFocus();
    void updateBackground();
    void updateColors();
    void updateBadge();
    void setContentView(Kit::View* view);
    void layoutParts();
    void stopObservingNode();
    // A press somewhere while renaming: ends it unless it lands on this item.
    void mouseDownWhileEditing(const Kit::Event& event);

    Kit::WeakRef<SidebarCollectionViewItemEditingDelegate> _editingDelegate;
    ZFoundation::ObjPtr<SidebarStructureNode> _node;
    ZFoundation::ObjPtr<Kit::View> _containerView;
    ZFoundation::ObjPtr<Kit::ImageView> _imageView;
    ZFoundation::ObjPtr<ColorButton> _colorButton;
    ZFoundation::ObjPtr<ZXLabel> _titleLabel;
    ZFoundation::ObjPtr<Kit::TextField> _editor;
    ZFoundation::ObjPtr<SpinnerLabel> _badgeLabel;
    ZFoundation::ObjPtr<Kit::Image> _icon;
    // The icon in the title's colour, made again when the icon or the
    // colour's value now differs.
    ZFoundation::ObjPtr<Kit::Image> _tintedIcon;
    ZFoundation::ObjPtr<Kit::Image> _tintedFrom;
    Kit::RGBA _tintedWith;
    ZFoundation::ObjPtr<Kit::View> _currentContentView;
    bool _processingContainerChanges = false;
    int _eventMonitor = 0;
    std::vector<uint64_t> _observations;
    uint64_t _shownCount = 0;
};
