// The item keeps no state of its own beyond what it shows: every refresh
// reads the node, the selection, the highlight and the focus again. The
// rename field exists only while a rename is in progress, so rows that are
// not being renamed are plain Kit views.

#include "Components/Sidebar/SidebarCollectionViewItem.h"

#include "Components/Sidebar/SidebarConstants.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Controls/ColorPicker/ColorButton.h"
#include "Controls/CollectionViews/KeyboardEnabledCollectionView.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/LengthLimitationFormatter/LengthLimitationFormatter.h"
#include "Controls/SpinnerLabel/SpinnerLabel.h"
#include "Layout/AttributedStringGeometry.h"
#include "Layout/ImageExtensions.h"
#include "Foundation/String.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/CollectionView.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/ImageView.h"
#include "Platform/Kit/LocalEventMonitor.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/TextField.h"
#include "Platform/Kit/ViewPainter.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/Workspace.h"

#include <QPainter>

#include <cmath>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;
using C = SidebarConstants;

ZF_DEFINE_CLASS(SidebarCollectionViewItemBackgroundView, BackgroundView)
ZF_DEFINE_CLASS(SidebarCollectionViewItem, Kit::CollectionViewItem)

namespace {

const Kit::Font& titleFont()
{
    // Shared by the label, the rename field and fittingHeight, so that the measured height matches
    // the text that is drawn.
    static const Kit::Font font = Kit::Font::systemFont(14, QFont::Medium);
    return font;
}

// The colour in the light or the dark appearance only.
Kit::Color fixed(const Kit::Color& color, Kit::Appearance appearance)
{
    // Resolves the colour for one appearance and uses that value for both, so it no longer changes
    // when the system switches between light and dark.
    Kit::RGBA value = color.rgba(appearance);
    return Kit::Color(value, value);
}

} // namespace

void SidebarCollectionViewItemBackgroundView::mouseDown(const Kit::Event& event)
{
    // A double click stops here and does not reach the base class, while the first click of the
    // pair does. The handler is copied before it runs because it may lead to the view or its
    // handler being replaced while it is still executing.
    if (event.clickCount() == 2) {
        if (doubleClickHandler) {
            auto handler = doubleClickHandler;
            handler();
        }
        return;
    }
    BackgroundView::mouseDown(event);
}

void SidebarCollectionViewItemBackgroundView::layout()
{
    if (layoutHandler)
        layoutHandler();
}

SidebarCollectionViewItem::SidebarCollectionViewItem()
    : _colorButton(adopt(new ColorButton({0, 0, 16, 16})))
{
    // Made once for the life of the item, but put into the view only while a tag node is shown.
    _colorButton->mode = ColorButtonMode::sidebar;
}

SidebarCollectionViewItem::~SidebarCollectionViewItem()
{
    // The node's container holds a plain pointer to this item as its observer, so the registration
    // must end before the item does.
    stopObservingNode();
    for (uint64_t token : _observations)
        Platform::NotificationCenter::defaultCenter().removeObserver(token);
    // The token is 0 except during a rename.
    if (_eventMonitor)
        Kit::LocalEventMonitor::remove(_eventMonitor);
}

const std::string& SidebarCollectionViewItem::identifier()
{
    static const std::string name = "SidebarCollectionViewItem";
    return name;
}

void SidebarCollectionViewItem::loadView()
{
    // These frames are starting sizes; layoutParts computes the real ones from the bounds. The
    // image view is created but not added, since setContentView chooses between it and the colour
    // button.
    auto background = adopt(new SidebarCollectionViewItemBackgroundView({0, 0, 200, C::minimumItemHeight}));
    _containerView = adopt(new Kit::View({0, 0, iconSide, iconSide}));
    _imageView = adopt(new Kit::ImageView({0, 0, iconSide, iconSide}));
    _titleLabel = adopt(new ZXLabel());
    _titleLabel->setFont(titleFont());
    _badgeLabel = adopt(new SpinnerLabel());
    background->addSubview(_containerView.get());
    background->addSubview(_titleLabel.get());
    background->addSubview(_badgeLabel.get());
    setView(background.get());
}

BackgroundView* SidebarCollectionViewItem::backgroundView() const
{
    // Null before the view is loaded, so callers can ask at any time and must check the result.
    return isViewLoaded() ? dynamic_cast<BackgroundView*>(const_cast<SidebarCollectionViewItem*>(this)->view())
                          : nullptr;
}

void SidebarCollectionViewItem::viewDidLoad()
{
    Kit::CollectionViewItem::viewDidLoad();
    if (auto* background = dynamic_cast<SidebarCollectionViewItemBackgroundView*>(view())) {
        // The view stores these closures and the item holds the view, so a strong reference would
        // form a cycle and neither would be freed.
        Kit::WeakRef<SidebarCollectionViewItem> self(this);
        background->doubleClickHandler = [self] {
            if (SidebarCollectionViewItem* item = self.get())
                item->handleDoubleClick();
        };
        background->layoutHandler = [self] {
            if (SidebarCollectionViewItem* item = self.get())
                item->layoutParts();
        };
    }
    _badgeLabel->setFont(C::badgeFont());
    _badgeLabel->setNeedsDisplay();
    _badgeLabel->invalidateIntrinsicContentSize();
    // A node set before the view was loaded had its refresh skipped; this call makes up for it.
    refresh();
    observeFocus();
}

// The senders differ from item to item and change as the item moves to a
// window, so the item listens to every sender and recolours, which is cheap.
void SidebarCollectionViewItem::observeFocus()
{
    auto& center = Platform::NotificationCenter::defaultCenter();
    Kit::WeakRef<SidebarCollectionViewItem> self(this);
    auto recolour = [self](const std::string&, const void*) {
        if (SidebarCollectionViewItem* item = self.get())
            item->validateAppearance();
    };
    for (const std::string& name :
         {CollectionViewDidBecomeFirstResponderNotification, CollectionViewDidResignFirstResponderNotification,
          Kit::ApplicationDidBecomeActiveNotification, Kit::ApplicationDidResignActiveNotification,
          std::string(Kit::WindowDidBecomeKeyNotification), std::string(Kit::WindowDidResignKeyNotification)})
        _observations.push_back(center.addObserver(name, nullptr, recolour));
    // The increased contrast setting is among these options, and updateColors reads it to pick the
    // badge colour.
    _observations.push_back(center.addObserver(Kit::AccessibilityDisplayOptionsDidChangeNotification, nullptr,
                                               [self](const std::string&, const void*) {
                                                   if (SidebarCollectionViewItem* item = self.get())
                                                       item->refresh();
                                               }));
}

void SidebarCollectionViewItem::viewDidAppear()
{
    Kit::CollectionViewItem::viewDidAppear();
    // Focus colours depend on the window, which may not have been there when the item was last
    // refreshed.
    refresh();
}

void SidebarCollectionViewItem::setSelected(bool selected)
{
    // Compared before the base class stores the new value; afterwards the two would be equal and
    // no change would be seen.
    bool changed = selected != isSelected();
    Kit::CollectionViewItem::setSelected(selected);
    if (changed)
        refresh();
}

void SidebarCollectionViewItem::setHighlightState(Kit::CollectionViewItemHighlightState state)
{
    Kit::CollectionViewItem::setHighlightState(state);
    refresh();
}

void SidebarCollectionViewItem::prepareForReuse()
{
    Kit::CollectionViewItem::prepareForReuse();
    // A rename in progress keeps its node: setting null here would cancel the edit and lose the
    // typed text when the collection view reloads around it.
    if (!isEditing())
        setNode(nullptr);
}

Kit::CollectionView* SidebarCollectionViewItem::collectionView() const
{
    if (!isViewLoaded())
        return nullptr;
    // Searches upward from the item's view, so the result is null while the item is not placed
    // inside a collection view.
    for (Kit::View* v = const_cast<SidebarCollectionViewItem*>(this)->view()->superview(); v; v = v->superview())
        if (auto* collection = dynamic_cast<Kit::CollectionView*>(v))
            return collection;
    return nullptr;
}

SidebarCollectionViewItem::FocusState SidebarCollectionViewItem::focusState() const
{
    Kit::Window* window = isViewLoaded() ? const_cast<SidebarCollectionViewItem*>(this)->view()->window() : nullptr;
    // A window that is not key, or an inactive application, outranks everything else: the item
    // then looks unfocused whatever the first responder is.
    if (!window || !window->isKeyWindow() || !Kit::Application::shared()->isActive())
        return FocusState::none;
    auto* first = dynamic_cast<Kit::View*>(window->firstResponder());
    Kit::CollectionView* collection = collectionView();
    // Descendants count as well, so the row stays in the focused colours while its rename field
    // has the keyboard.
    if (first && collection && (first == collection || first->isDescendantOf(collection)))
        return FocusState::focused;
    return FocusState::unfocused;
}

void SidebarCollectionViewItem::setNode(SidebarStructureNode* node)
{
    // Must run while _node still points to the old node, because stopObservingNode finds the
    // container through it.
    if (_node && node != _node.get())
        stopObservingNode();
    if (node == _node.get())
        return;
    // The typed text is dropped, not stored, when the row moves to another node. This too comes
    // before the assignment, since endEditing works on the current node.
    if (isEditing())
        endEditing(true);
    _node = node;
    refresh();
    // A node without a container is shown but not followed, and its badge stays hidden.
    if (_node && _node->container())
        _node->container()->addPersistentChangeObserver(this, [](ZFoundation::Object* item) {
            static_cast<SidebarCollectionViewItem*>(item)->containerDidChange();
        });
}

void SidebarCollectionViewItem::stopObservingNode()
{
    // Relies on the node returning the same container that setNode registered with.
    if (_node && _node->container())
        _node->container()->removePersistentChangeObserver(this);
}

void SidebarCollectionViewItem::containerDidChange()
{
    // Changes that leave the number of persistent tasks as it was are ignored.
    if (!isViewLoaded() || !_node || !_node->container() || !_node->container()->persistentObjectCountDidChange())
        return;
    // Only the badge shows the count.
    _processingContainerChanges = true;
    // The flag around this call tells updateBadge that the number changed under the same node,
    // which is what allows the rolling animation.
    updateBadge();
    _processingContainerChanges = false;
    // A wider, narrower or hidden badge changes the room left for the title.
    view()->setNeedsLayout(true);
}

void SidebarCollectionViewItem::refresh()
{
    if (!isViewLoaded())
        return;
    // Done before the node is checked, so that an item without a node still shows its selection
    // and drop outline. Title, icon and badge are then left as they were.
    updateBackground();
    if (!_node)
        return;
    if (auto* tag = dynamic_cast<TagContainerNode*>(_node.get())) {
        // A tag node without a tag uses colour index 0.
        _colorButton->colorIndex = tag->tag() ? uint64_t(tag->tag()->color()) : 0;
        _colorButton->isSelected = isSelected();
        _colorButton->setNeedsDisplay();
        setContentView(_colorButton.get());
    } else {
        setContentView(_imageView.get());
    }
    _titleLabel->setAccessibilityIdentifier(_node->accessibilityIdentifier());
    _titleLabel->setText(_node->title());
    _imageView->setAccessibilityIdentifier(u"");
    // Must be set before updateColors, which makes the tinted image from it.
    _icon = _node->icon();
    updateColors();
    updateBadge();
    view()->setNeedsLayout(true);
}

void SidebarCollectionViewItem::setContentView(Kit::View* content)
{
    // Called on every refresh, so the usual case of unchanged content returns without touching the
    // view tree.
    if (content == _currentContentView.get())
        return;
    if (_currentContentView)
        _currentContentView->removeFromSuperview();
    _currentContentView = content;
    content->setFrame(_containerView->bounds());
    content->setAutoresizingMask(18); // width and height follow the container
    _containerView->addSubview(content);
}

void SidebarCollectionViewItem::updateBackground()
{
    BackgroundView* background = backgroundView();
    if (!background)
        return;
    background->setCornerRadius(C::selectionCornerRadius);
    background->setStrokeColor(C::selectionColor());
    bool fill = false, stroke = false;
    // The outline is a first choice that the selection below overrides: a selected item that is
    // also the drop target gets a fill and no stroke.
    if (highlightState() == Kit::CollectionViewItemHighlightState::AsDropTarget) {
        stroke = true;
        background->setStrokeWidth(3);
    }
    if (isSelected()) {
        fill = true;
        stroke = false;
        // The fill tells where the keyboard goes: one colour when it goes to the list, another
        // when it goes elsewhere in the key window, a third when the window is not key or the
        // application is inactive.
        switch (focusState()) {
        case FocusState::focused:
            background->setFillColor(C::selectionColor());
            break;
        case FocusState::unfocused:
            background->setFillColor(C::selectionInactiveColor());
            break;
        case FocusState::none:
            background->setFillColor(C::selectionBackgroundColor());
            break;
        }
    }
    background->setHasFill(fill);
    background->setHasStroke(stroke);
    background->setNeedsDisplay();
}

void SidebarCollectionViewItem::updateColors()
{
    // Lost window focus wins over selection, so a selected title in an inactive window takes the
    // inactive colour, not the selected one.
    FocusState focus = focusState();
    Kit::Color title = focus == FocusState::none ? C::itemTextInactiveColor()
                       : isSelected()            ? C::itemTextSelectedColor()
                                                 : C::itemTextColor();
    _titleLabel->setTextColor(title);
    if (_editor)
        _editor->setTextColor(title);
    // The badge sits on the dark panel unless the item is selected; with
    // more contrast it always takes the title's colour.
    bool contrast = Kit::Workspace::shared().accessibilityDisplayShouldIncreaseContrast();
    Kit::Color badge = contrast || focus == FocusState::none || isSelected()
                           ? title
                           : fixed(Kit::SystemColor::secondaryLabel(), Kit::Appearance::Dark);
    _badgeLabel->setTextColor(badge);
    _badgeLabel->setNeedsDisplay();
    if (!_icon)
        return;
    // The colour is compared by its resolved value, so a tint made for one appearance is not
    // reused after the colour resolves differently.
    Kit::RGBA tint = title.rgba();
    // Tinting draws a new image, and this method runs on every focus, selection and highlight
    // change. The last result is kept until the icon or the colour differs.
    if (!_tintedIcon || _tintedFrom != _icon || !(_tintedWith == tint)) {
        _tintedIcon = zx_tintedWithColor(*_icon, title);
        _tintedFrom = _icon;
        _tintedWith = tint;
    }
    if (_imageView->image() != _tintedIcon.get())
        _imageView->setImage(_tintedIcon.get());
}

void SidebarCollectionViewItem::updateBadge()
{
    // With no node or no container the count is 0, which hides the badge.
    TasksContainerWrapper* container = _node ? _node->container() : nullptr;
    uint64_t count = container ? container->persistentObjectsCount() : 0;
    _badgeLabel->setHidden(count == 0);
    int64_t previous = _badgeLabel->value();
    if (int64_t(count) != previous) {
        // The number rolls only between two visible values of the same container: 3 to 4 after a
        // change rolls, while 0 to 3, 3 to 0 and a switch to another node are set at once.
        bool roll = _processingContainerChanges && count != 0 && previous != 0;
        _badgeLabel->setValue(int64_t(count), roll);
    }
    _badgeLabel->invalidateIntrinsicContentSize();
}

void SidebarCollectionViewItem::validateAppearance()
{
    if (!isViewLoaded())
        return;
    // Focus alters the background through the selection fill alone, so an unselected item needs
    // just its text and icon recoloured.
    if (isSelected())
        updateBackground();
    updateColors();
}

// Gives the height the row needs at the given width. The optional text replaces the node's title,
// so a title still being typed can be measured before it is stored. The widths taken off here must
// stay in step with layoutParts, or titles would wrap differently from what was measured.
double SidebarCollectionViewItem::fittingHeight(double width, const std::u16string* text) const
{
    std::u16string title = text ? *text : _node ? _node->title() : std::u16string();
    double badgeWidth = _badgeLabel && !_badgeLabel->isHidden() ? _badgeLabel->intrinsicContentSize().width : 0;
    double titleWidth = width - (contentInset + iconSide + iconTitleSpacing) - contentInset -
                        (badgeWidth > 0 ? badgeWidth + titleBadgeSpacing : 0);
    // An empty title is measured as a space, so it still has the height of one line. The width is
    // at least 20, which keeps a very narrow sidebar from asking for the height at a zero or
    // negative width.
    Kit::AttributedString attributed(title.empty() ? std::u16string(u" ") : title, titleFont());
    double height = std::ceil(geom_heightForWidth(attributed, std::max(titleWidth, 20.0)));
    return std::max(C::minimumItemHeight, height + 2 * titleVerticalPadding);
}

void SidebarCollectionViewItem::layoutParts()
{
    Kit::Rect b = view()->bounds();
    // Centred vertically and rounded to whole points.
    _containerView->setFrame({contentInset, std::round((b.height() - iconSide) / 2), iconSide, iconSide});
    double badgeWidth = 0;
    if (!_badgeLabel->isHidden()) {
        Kit::Size badge = _badgeLabel->intrinsicContentSize();
        // The badge is placed from the right edge and the title gets what remains. A badge 17 high
        // in a row of 32 sits at round(7.5), which is 8.
        badgeWidth = std::ceil(badge.width);
        double badgeHeight = std::min(b.height(), std::ceil(badge.height));
        _badgeLabel->setFrame({b.width() - contentInset - badgeWidth, std::round((b.height() - badgeHeight) / 2),
                               badgeWidth, badgeHeight});
    }
    double x = contentInset + iconSide + iconTitleSpacing;
    double titleWidth = b.width() - x - contentInset - (badgeWidth > 0 ? badgeWidth + titleBadgeSpacing : 0);
    // Clamped at 0, since a narrow row with a wide badge could otherwise give a negative size.
    Kit::Rect title(x, titleVerticalPadding, std::max(0.0, titleWidth), std::max(0.0, b.height() - 2 * titleVerticalPadding));
    _titleLabel->setFrame(title);
    if (_editor) {
        // The field starts 2 to the left of the label and is 4 wider, which makes up for its text
        // inset of 2: a label at 40 and 100 wide gets a field at 38 and 104 wide, with the text
        // starting at 40 again.
        double h = std::max(22.0, _editor->intrinsicContentSize().height);
        _editor->setFrame({x - 2, std::round((b.height() - h) / 2), title.width() + 4, h});
    }
}

void SidebarCollectionViewItem::handleDoubleClick()
{
    Kit::CollectionView* collection = collectionView();
    if (!collection || !collection->delegate() || !dynamic_cast<EditableSidebarStructureNode*>(_node.get()))
        return;
    // The index path may no longer exist if the list shrank since the item was placed.
    if (!collection->containsIndexPath(indexPath()))
        return;
    // The delegate calls below may reload the list and release this item.
    ObjPtr<SidebarCollectionViewItem> keep(this);
    // Taken before the selection changes, because the delegate is told by hand what was deselected
    // and what was selected. If this item was already selected it appears in both calls.
    std::set<Kit::IndexPath> previous = collection->selectionIndexPaths();
    std::set<Kit::IndexPath> now{indexPath()};
    collection->selectItemsAtIndexPaths(now, Kit::CollectionViewScrollPosition::None);
    collection->delegate()->collectionViewDidDeselectItems(*collection, previous);
    collection->delegate()->collectionViewDidSelectItems(*collection, now);
    // Comes last because beginEditing refuses an item that is not selected.
    beginEditing();
}

void SidebarCollectionViewItem::beginEditing()
{
    auto* editable = dynamic_cast<EditableSidebarStructureNode*>(_node.get());
    // An existing field means a rename is already running, so a second call does nothing.
    if (!editable || !isSelected() || !isViewLoaded() || _editor)
        return;
    ObjPtr<SidebarCollectionViewItem> keep(this);
    _editor = adopt(new Kit::TextField());
    _editor->setFont(titleFont());
    _editor->setDrawsBackground(true);
    _editor->setBackgroundColor(Kit::Color(0, 0, 0, 0.35));
    _editor->setTextInsets(2, 0);
    _editor->setStringValue(editable->editableTitle());
    // Limits typing to the length the node allows.
    _editor->setFormatter(adopt(new LengthLimitationFormatter(editable->maxTitleLength())).get());
    _editor->setTarget(this);
    _editor->setAction(Kit::Selector("titleChanged:"));
    Kit::WeakRef<SidebarCollectionViewItem> self(this);
    // The field's action ends the rename and keeps the text, whereas the cancel handler further
    // down passes true to drop it. Both hold the item weakly, as the item owns the field.
    setActionHandler(Kit::Selector("titleChanged:"), [self](ZFoundation::Object*) {
        if (SidebarCollectionViewItem* item = self.get())
            item->endEditing();
    });
    _editor->setTextDidChangeHandler([self] {
        SidebarCollectionViewItem* item = self.get();
        if (item && item->_editor)
            if (auto* delegate = item->editingDelegate())
                delegate->itemTextDidChange(*item, item->_node.get(), item->_editor->stringValue());
    });
    _editor->setCancelHandler([self] {
        if (SidebarCollectionViewItem* item = self.get())
            item->endEditing(true);
    });
    _titleLabel->setHidden(true);
    view()->addSubview(_editor.get());
    // Run after the field exists so that it gets the title's colour, and followed by a direct
    // layout so that it has its frame before the text is selected.
    updateColors();
    layoutParts();
    _editor->selectText();
    // The starting text is reported right after the beginning, so the delegate knows it without
    // waiting for the first key press.
    if (auto* delegate = editingDelegate()) {
        delegate->itemDidBeginEditing(*this, _node.get());
        delegate->itemTextDidChange(*this, _node.get(), _editor->stringValue());
    }
    // Watches presses of any mouse button, since a click on a view that does not take the keyboard
    // would otherwise leave the rename open.
    _eventMonitor = Kit::LocalEventMonitor::add(
        Kit::EventMask::LeftMouseDown | Kit::EventMask::RightMouseDown | Kit::EventMask::OtherMouseDown,
        [self](const Kit::Event& event) {
            if (SidebarCollectionViewItem* item = self.get())
                item->mouseDownWhileEditing(event);
            return true;
        });
}

void SidebarCollectionViewItem::mouseDownWhileEditing(const Kit::Event& event)
{
    Kit::Window* window = event.window();
    if (!window || !window->contentView())
        return;
    Kit::View* content = window->contentView();
    Kit::Point inContent = content->convertPointFromView(event.locationInWindow(), nullptr);
    // The hit test expects a point in the coordinates of the content view's superview, hence the
    // second conversion.
    Kit::View* hit = content->hitTest(content->mappingToSuperview().apply(inContent));
    if (!hit)
        return;
    Kit::View* own = view();
    // A press inside this row, including the field itself, lets the rename go on; one elsewhere or
    // in another window ends it.
    if (!own->window() || window != own->window() || !(hit == own || hit->isDescendantOf(own)))
        endEditing();
}

void SidebarCollectionViewItem::endEditing(bool cancel)
{
    if (!_editor)
        return;
    // Both the rename and the delegate may cause reloads that release this item.
    ObjPtr<SidebarCollectionViewItem> keep(this);
    // The reloads below may take this item off the collection view.
    ObjPtr<Kit::CollectionView> collection(collectionView());
    // Moving the field out marks the rename as over, so a nested call caused by the steps below
    // returns at once.
    ObjPtr<Kit::TextField> editor = std::move(_editor);
    // Detached before the focus is taken away, because a field losing the keyboard could fire its
    // action again.
    editor->setTarget(nullptr);
    editor->setAction({});
    editor->setTextDidChangeHandler({});
    editor->setCancelHandler({});
    std::u16string text = editor->stringValue();
    Kit::Window* window = view()->window();
    if (window && window->firstResponder() == editor.get())
        window->makeFirstResponder(nullptr);
    editor->removeFromSuperview();
    _titleLabel->setHidden(false);
    // Kept separately so that the delegate is told about the node that was edited, even if the
    // rename gives this item another node.
    ObjPtr<SidebarStructureNode> node = _node;
    if (auto* editable = dynamic_cast<EditableSidebarStructureNode*>(node.get())) {
        // Only a real new title is stored: nothing to sync otherwise. A tag
        // keeps its title rather than take another tag's.
        bool taken = false;
        if (auto* tagNode = dynamic_cast<TagContainerNode*>(node.get()); tagNode && tagNode->tag()->database()) {
            auto title = adopt(new ZFoundation::String(text));
            taken = tagNode->tag()->database()->hasTagWithTitle(title.get());
        }
        // An emptied field or an unchanged title leaves the node as it was, the same as a cancel.
        if (!cancel && !text.empty() && text != editable->editableTitle() && !taken)
            editable->rename(text);
    }
    // Told after a cancel as well, so each itemDidBeginEditing gets its matching end.
    if (auto* delegate = editingDelegate())
        delegate->itemDidEndEditing(*this, node.get());
    if (_eventMonitor) {
        Kit::LocalEventMonitor::remove(_eventMonitor);
        // Zeroed so that the destructor does not remove the same monitor a second time.
        _eventMonitor = 0;
    }
    // Hands the keyboard back to the list, so the arrow keys move the selection again. The
    // collection and window found at the start are used, as this item may have been taken out of
    // them since.
    if (collection && window)
        window->makeFirstResponder(collection.get());
    // Shows the stored title, or the old one again, in the label.
    refresh();
}

ObjPtr<Kit::Image> SidebarCollectionViewItem::draggingImage()
{
    Kit::Rect b = view()->bounds();
    const double scale = 2;
    // Drawn at twice the size for sharp edges: a row of 200 by 28 becomes 400 by 56 pixels.
    QImage image(int(std::ceil(b.width() * scale)), int(std::ceil(b.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before anything is painted.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is used further.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        const double r = C::selectionCornerRadius;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.45f));
        painter.drawRoundedRect(QRectF(0, 0, b.width(), b.height()), r, r);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.2f), 1));
        // A pen 1 wide is centred on its path, so moving the path in by 0.5 keeps the whole line
        // inside the image. The radius shrinks by the same amount to stay parallel to the fill.
        painter.drawRoundedRect(QRectF(0.5, 0.5, b.width() - 1, b.height() - 1), r - 0.5, r - 0.5);
        // The icon and title are captured from the live views, and the badge is left out of the
        // drag image.
        for (Kit::View* part : {static_cast<Kit::View*>(_containerView.get()), static_cast<Kit::View*>(_titleLabel.get())}) {
            QImage capture = Kit::renderView(part, scale);
            painter.drawImage(QRectF(part->frame().origin.x, part->frame().origin.y, part->frame().width(),
                                     part->frame().height()),
                              capture);
        }
    }
    // Set after painting: the painter would otherwise apply this ratio on top of its own scale and
    // draw everything at four times the size.
    image.setDevicePixelRatio(scale);
    return Kit::Image::withBitmaps(b.size, {image});
}
