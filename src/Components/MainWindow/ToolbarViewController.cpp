// The band is laid out in code: the accessory and the title on the left,
// the add button on the right with the completion switch before it, and
// the view switch centred between them when there is room, never closer
// than 10 points to the title or to the completion switch. The title
// takes what is left, at least as wide as the completion switch while the
// band has room. A title is stored only when it changed and is not empty.

#include "Components/MainWindow/ToolbarViewController.h"

#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Components/MainWindow/ContentViewController.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/StoryboardCache.h"
#include "Components/MainWindow/ToolbarTitleField.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Controls/Analytics/Analytics.h"
#include "Controls/ColorPicker/ColorPicker.h"
#include "Controls/ColorPicker/ColorPickerPopover.h"
#include "Controls/ColorPicker/ColorPickerViewController.h"
#include "Controls/LengthLimitationFormatter/LengthLimitationFormatter.h"
#include "Controls/SegmentedControl/SegmentedControl.h"
#include "Layout/ImageExtensions.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Kit/Accessibility.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Image.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/Storyboard.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>
#include <cmath>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;
using Kit::Rect;

ZF_DEFINE_CLASS(ToolbarViewController, Kit::ViewController)

namespace {

const Kit::Selector kTitleChanged("titleChanged:");
const Kit::Selector kPickColor("pickColor:");
const Kit::Selector kColorChanged("colorChanged:");
const Kit::Selector kHandleCompletionControl("handleCompletionControl:");

// The task side: the band over the content, the band's parts laid out by the controller.
class TaskSideView : public Kit::View {
public:
    explicit TaskSideView(ToolbarViewController* controller) : Kit::View({0, 0, 640, 532}), _controller(controller) {}
    // With y growing downwards the band sits at y 0 and the content starts at bandHeight, as
    // viewDidLoad places them.
    bool isFlipped() const override { return true; }
    void layout() override
    {
        if (_controller)
            _controller->layoutTitleBar();
    }
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::Group; }

private:
    // Not owned: the controller holds this view, and an owning pointer back would keep both alive.
    ToolbarViewController* _controller;
};

// The node's icon in the colour of control text, read at each drawing so
// that it follows the appearance.
class ToolbarIconView : public Kit::ImageView {
public:
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect&) override
    {
        // The base drawing is left out, since it would put the untinted image under the tinted
        // one; without an image nothing is drawn.
        if (image())
            if (ObjPtr<Kit::Image> tinted = zx_tintedWithColor(*image(), Kit::SystemColor::controlText()))
                tinted->drawInRect(context, imageRect());
    }
};

// The add colour with saturation and brightness moved (HSB, each clamped to 0..1).
Kit::Color shifted(const Kit::Color& color, double saturation, double brightness)
{
    // Works on one appearance at a time, so the light and the dark variant each keep their own hue
    // and alpha. With -0.25 and 0.25, a saturation of 0.9 becomes 0.65 and a brightness of 0.85
    // stops at 1 instead of reaching 1.1.
    auto shift = [&](Kit::RGBA c) {
        QColor q = QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
        float h, s, v, a;
        q.getHsvF(&h, &s, &v, &a);
        QColor out = QColor::fromHsvF(h, std::clamp(float(s + saturation), 0.f, 1.f),
                                      std::clamp(float(v + brightness), 0.f, 1.f), a);
        return Kit::RGBA{out.redF(), out.greenF(), out.blueF(), out.alphaF()};
    };
    return Kit::Color(shift(color.rgba(Kit::Appearance::Light)), shift(color.rgba(Kit::Appearance::Dark)));
}

} // namespace

ToolbarViewController::ToolbarViewController() : _container(adopt(new ContainerViewController()))
{
    // Made a child here and not in viewDidLoad, so that content can be set and asked for before
    // the view is loaded.
    addChildViewController(_container.get());
}

ToolbarViewController::~ToolbarViewController()
{
    if (_database)
        _database->removeChangeObserver(this);
    // The picker in the popover has this controller as its target, so the popover must not stay
    // open after it.
    if (_colorPopover)
        _colorPopover->close();
}

// Ends the observation of the old database and registers none with the new one. Null is accepted;
// databaseDidChange then does nothing.
void ToolbarViewController::setDatabase(DatabaseWrapper* database)
{
    if (database == _database)
        return;
    // The observation belongs to the database it was made with.
    if (_database)
        _database->removeChangeObserver(this);
    _database = database;
}

void ToolbarViewController::loadView()
{
    auto view = adopt(new TaskSideView(this));
    setView(view.get());
}

void ToolbarViewController::viewDidLoad()
{
    Kit::View* root = view();
    root->setAccessibilityIdentifier(u"SplitMain");

    _backgroundView = adopt(new ToolbarView({0, 0, root->frame().width(), bandHeight}));
    _backgroundView->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable);
    root->addSubview(_backgroundView.get());

    Kit::View* content = _container->view();
    // The maximum keeps the height from going negative when the root is lower than the band.
    content->setFrame({0, bandHeight, root->frame().width(), std::max(0.0, root->frame().height() - bandHeight)});
    content->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
    root->addSubview(content);

    _titleAccessoryView = adopt(new Kit::View());
    _backgroundView->addSubview(_titleAccessoryView.get());
    // The icon and the colour button are both made here but not added; updateAccessoryView puts
    // one of them into the accessory holder, depending on the node.
    _iconView = adopt<Kit::ImageView>(new ToolbarIconView());
    _iconView->setImage(Kit::Image::named("sidebar-complete").get());
    _colorButton = adopt(new ColorButton());
    _colorButton->setTarget(this);
    _colorButton->setAction(kPickColor);
    _colorButton->setAccessibilityIdentifier(u"buttonColor");

    auto title = adopt(new ToolbarTitleField());
    title->setFont(Kit::Font::systemFont(15, QFont::DemiBold));
    title->setTextColor(Kit::SystemColor::label());
    title->setTarget(this);
    title->setAction(kTitleChanged);
    title->setAccessibilityIdentifier(u"LabelToolbarTitle");
    _labelTitle = title;
    _backgroundView->addSubview(_labelTitle.get());

    _buttonAdd = adopt(new ZXButton());
    _buttonAdd->setAccessibilityIdentifier(u"ButtonNewTask");
    styleAddButton();
    _backgroundView->addSubview(_buttonAdd.get());

    _completionControlContainerView = adopt(new Kit::View());
    _backgroundView->addSubview(_completionControlContainerView.get());
    _completionControl = adopt(new CompletionSwitch());
    _completionControlContainerView->addSubview(_completionControl.get());

    // The casts give null for a sender of another class, and the three methods that get a cast
    // sender return on null.
    setActionHandler(kTitleChanged,
                     [this](ZFoundation::Object* sender) { titleChanged(dynamic_cast<Kit::TextField*>(sender)); });
    setActionHandler(kPickColor, [this](ZFoundation::Object* sender) { pickColor(sender); });
    setActionHandler(kColorChanged,
                     [this](ZFoundation::Object* sender) { colorChanged(dynamic_cast<ColorPicker*>(sender)); });
    setActionHandler(kHandleCompletionControl, [this](ZFoundation::Object* sender) {
        handleCompletionControl(dynamic_cast<CompletionSwitch*>(sender));
    });

    // Needs the completion switch made above. It runs before the switch gets its target and
    // action, so that restoring the stored mode cannot come back through handleCompletionControl.
    applyCompletionControlMode(Platform::UserDefaults::standard().integerForKey(completionControlModeKey));
    _completionControl->setTarget(this);
    _completionControl->setAction(kHandleCompletionControl);
    updateInterface();
    root->setNeedsLayout(true);
}

void ToolbarViewController::styleAddButton()
{
    const Kit::Color& add = GlobalConstants::addButtonColor();
    ZXButton* button = _buttonAdd.get();
    button->setBackgroundFillColor(add, ZXButtonState::normal);
    button->setBackgroundFillColor(add.withPressedEffect(), ZXButtonState::highlighted);
    button->setBackgroundFillColor(shifted(add, -0.25, 0.25), ZXButtonState::inactive);
    // Without the named colour the button keeps the title colours it has.
    if (std::optional<Kit::Color> text = Kit::Color::named("text-toolbar-newtask")) {
        button->setTitleColor(*text, ZXButtonState::normal);
        button->setTitleColor(*text, ZXButtonState::highlighted);
    }
    button->setTitleFont(Kit::Font::systemFont(13, QFont::DemiBold), ZXButtonState::normal);
    button->setCornerRadius(5);
    button->setContentInset({0, 12, 0, 12});
    button->setTitle(ActionSupport::localized("ButtonNewTask"));
    button->updateAttributedTitle();
    // No target: the first responder's chain answers it (the main window controller).
    button->addTarget(nullptr, ActionSelectors::newTask(), ZXButtonEvent::pressUp);
}

// Null both when the container is empty and when its controller is no ContentViewController;
// embeddedViewController returns the controller in either role.
ContentViewController* ToolbarViewController::contentViewController() const
{
    return dynamic_cast<ContentViewController*>(_container->contentViewController());
}

Kit::ViewController* ToolbarViewController::embeddedViewController() const
{
    return _container->contentViewController();
}

void ToolbarViewController::setContentViewController(Kit::ViewController* controller)
{
    // The mode is set before the controller goes into the container, so the content does not first
    // appear in another mode. Whether the completion switch is visible is settled in
    // updateInterface.
    if (auto* content = dynamic_cast<ContentViewController*>(controller))
        content->setCompletionControlMode(completionSwitchMode());
    _container->setContentViewController(controller);
}

// The result follows the switch's two ends: -1 is the knob at 0.0 and 0 the knob at 1.0. A stored
// value other than -1 counts as 0, so a stored 3 gives 0.
int ToolbarViewController::completionSwitchMode() const
{
    // Before the band is made, the stored mode stands for the switch.
    if (!_completionControl)
        return int(Platform::UserDefaults::standard().integerForKey(completionControlModeKey)) == -1 ? -1 : 0;
    return _completionControl->mode();
}

void ToolbarViewController::updateInterface()
{
    // Nothing is lost by returning: viewDidLoad calls this again once the parts exist.
    if (!isViewLoaded())
        return;
    ToolbarTitleField* title = _labelTitle.get();
    SidebarStructureNode* node = _source.get();
    auto editable = [&](const std::u16string& text, int32_t maxLength, const char* placeholderKey) {
        title->setEditable(true);
        title->setTitle(text);
        // A maximum of 0 or less means no limit, and the null also takes away the formatter of the
        // node shown before.
        title->setFormatter(maxLength > 0 ? adopt(new LengthLimitationFormatter(maxLength)).get() : nullptr);
        title->setPlaceholderString(ActionSupport::localized(placeholderKey));
        // Starts from the editor's present palette so that only the placeholder colour changes.
        // The colour goes in as a fixed value, so it is read anew at each update.
        QPalette palette = title->lineEdit()->palette();
        palette.setColor(QPalette::PlaceholderText, GlobalConstants::placeholderTextColor().qColor());
        title->lineEdit()->setPalette(palette);
    };
    if (auto* tagNode = dynamic_cast<TagContainerNode*>(node)) {
        editable(tagNode->tag()->title(), TagWrapper::maxLengthTitle(), "UntitledTag");
    } else if (auto* listNode = dynamic_cast<ListContainerNode*>(node)) {
        editable(listNode->list()->title(), ListWrapper::maxLengthTitle(), "UntitledTaskList");
    } else {
        // The edit has to end first, because setTitle leaves the text alone while the field is
        // being edited and the new node's title would not show.
        if (title->isBeingEdited() && view()->window())
            view()->window()->makeFirstResponder(nullptr);
        title->setEditable(false);
        title->setFormatter(nullptr);
        title->setPlaceholderString({});
        title->setTitle(node ? node->title() : std::u16string());
    }
    // Without a node the icon stays as it was, while the title above becomes empty.
    if (node)
        _iconView->setImage(node->iconToolbar());
    updateAccessoryView();
    ContentViewController* content = contentViewController();
    _completionControl->setHidden(!(content && content->supportsCompletionControl()));
    view()->setNeedsLayout(true);
}

void ToolbarViewController::updateAccessoryView()
{
    if (auto* tagNode = dynamic_cast<TagContainerNode*>(_source.get())) {
        _colorButton->colorIndex = tagNode->tag()->color();
        // colorIndex is a plain field, so setting it does not redraw the button.
        _colorButton->setNeedsDisplay();
        setCurrentAccessoryView(_colorButton.get());
    } else {
        setCurrentAccessoryView(_iconView.get());
    }
}

void ToolbarViewController::setCurrentAccessoryView(Kit::View* accessory)
{
    // Going from one list to another keeps the same icon view, which then need not be taken out
    // and put back.
    if (accessory == _currentAccessoryView.get())
        return;
    if (_currentAccessoryView)
        _currentAccessoryView->removeFromSuperview();
    _currentAccessoryView = accessory;
    if (accessory) {
        // On the first load the holder has no size yet; the mask lets the accessory grow with it
        // when layoutTitleBar sets its frame.
        accessory->setFrame(_titleAccessoryView->bounds());
        accessory->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
        _titleAccessoryView->addSubview(accessory);
    }
}

// Refreshes the band only when the shown list or tag itself changed. This is also how a committed
// title or colour comes back to the band while the database is observed. An edit in progress keeps
// its text, since setTitle does not touch it.
void ToolbarViewController::databaseDidChange()
{
    if (!_database)
        return;
    if (auto* listNode = dynamic_cast<ListContainerNode*>(_source.get())) {
        if (_database->wasObjectChanged(listNode->list()))
            updateInterface();
    } else if (auto* tagNode = dynamic_cast<TagContainerNode*>(_source.get())) {
        if (_database->wasObjectChanged(tagNode->tag()))
            updateInterface();
    }
}

// Finds the controller again from the observer it is handed; an observer of another class is
// ignored.
void ToolbarViewController::databaseDidChangeAction(ZFoundation::Object* observer)
{
    if (auto* toolbar = dynamic_cast<ToolbarViewController*>(observer))
        toolbar->databaseDidChange();
}

// The one path for a mode, whether restored or chosen by the user: it moves the switch if needed,
// tells the content and stores the value. After the user moves the switch to -1, the content gets
// -1, -1 is stored, and content set later starts with it.
void ToolbarViewController::applyCompletionControlMode(int64_t mode)
{
    // Asking for the view loads it, so that _completionControl exists below.
    view();
    // When the user moved the switch it already has the mode, so the knob is not moved again and
    // no second change is announced from here.
    if (_completionControl->mode() != mode) {
        _completionControl->set_knobPosition(mode == -1 ? 0.0 : 1.0);
        Kit::postAccessibilityNotification(_completionControl.get(), Kit::AccessibilityNotification::ValueChanged);
    }
    if (ContentViewController* content = contentViewController())
        content->setCompletionControlMode(mode);
    Platform::UserDefaults::standard().setInteger(completionControlModeKey, mode);
}

void ToolbarViewController::handleCompletionControl(CompletionSwitch* sender)
{
    if (sender)
        applyCompletionControlMode(sender->mode());
}

void ToolbarViewController::installViewSwitch()
{
    view();
    // Makes repeated calls harmless to the layout: a switch already in the band is left where it
    // is. Until it is in the band, layoutTitleBar gives it no room.
    if (!_viewSwitch || _viewSwitch->superview() == _backgroundView.get())
        return;
    _backgroundView->addSubview(_viewSwitch.get());
    view()->setNeedsLayout(true);
}

void ToolbarViewController::titleChanged(Kit::TextField* field)
{
    if (!field)
        return;
    // Copied before anything is stored, because setTitle may replace the field's text with a
    // shortened one.
    std::u16string text = field->stringValue();
    auto* titleField = dynamic_cast<ToolbarTitleField*>(field);
    // Shared by tags and lists. With "Home" stored, an empty text or "Home" brings "Home" back
    // without a commit, while "Work" is set, shown and committed. After the set only text is used,
    // as stored may refer to the title just replaced.
    auto store = [&](const std::u16string& stored, auto set, DatabaseWrapper* database) {
        if (text.empty() || text == stored) {
            // The field shows the stored title again.
            if (titleField)
                titleField->setTitle(stored);
            // setTitle does not change the text during an edit, and a plain text field has no
            // setTitle, so both get the stored title directly.
            if (!titleField || field->isBeingEdited())
                field->setStringValue(stored);
            return;
        }
        set(text);
        if (titleField)
            titleField->setTitle(text);
        if (database)
            database->commitChanges();
    };
    if (auto* tagNode = dynamic_cast<TagContainerNode*>(_source.get())) {
        TagWrapper* tag = tagNode->tag();
        store(tag->title(), [tag](const std::u16string& t) { tag->setTitle(t); }, tag->database());
    } else if (auto* listNode = dynamic_cast<ListContainerNode*>(_source.get())) {
        ListWrapper* list = listNode->list();
        store(list->title(), [list](const std::u16string& t) { list->setTitle(t); }, list->database());
    }
}

void ToolbarViewController::pickColor(ZFoundation::Object*)
{
    auto* tagNode = dynamic_cast<TagContainerNode*>(_source.get());
    // A click while the popover is open does not open a second one.
    if (!tagNode || (_colorPopover && _colorPopover->isVisible()))
        return;
    Kit::Storyboard* main = storyboardNamed(MainStoryboardName);
    ObjPtr<ColorPickerViewController> controller =
        main ? main->instantiate<ColorPickerViewController>("ColorPickerViewController") : nullptr;
    if (!controller)
        return;
    controller->setColorButton(_colorButton.get());
    ColorPicker* picker = controller->picker();
    picker->setMode(ColorPicker::Mode::popover);
    picker->setNeedsDisplay();
    picker->setTarget(this);
    picker->setAction(kColorChanged);
    // The target is already set, but even if this sent the action, colorChanged would find the
    // tag's own colour and return.
    picker->setSelectedIndex(int(tagNode->tag()->color()));
    // Kept so that the next click can see whether it is still open and the destructor can close
    // it.
    _colorPopover = ColorPickerPopover::show(controller.get(), _colorButton.get());
}

void ToolbarViewController::colorChanged(ColorPicker* picker)
{
    auto* tagNode = dynamic_cast<TagContainerNode*>(_source.get());
    // The negative index, no selection, must be ruled out before the casts below: -1 would turn
    // into the colour 4294967295.
    if (!picker || !tagNode || picker->selectedIndex() < 0)
        return;
    TagWrapper* tag = tagNode->tag();
    // Choosing the colour the tag already has makes no commit and logs nothing.
    if (uint32_t(picker->selectedIndex()) == tag->color())
        return;
    tag->setColor(uint32_t(picker->selectedIndex()));
    if (DatabaseWrapper* database = tag->database())
        database->commitChanges();
    Analytics::logEvent("Color", "Change Existing Tag Color", "Color " + std::to_string(tag->color()));
}

// Adds up the widths that layoutTitleBar hands out, so a margin or the least button width of 60
// must be changed in both. With a switchMargin of 10, a view switch 120 wide counts as 140;
// without one a single margin of 10 remains between title and completion switch.
double ToolbarViewController::minimumBandWidth()
{
    // Loads the view, without which the controls measured below would not exist.
    view();
    double viewSwitch = _viewSwitch ? _viewSwitch->frame().width() + 2 * switchMargin : switchMargin;
    return std::ceil(sideMargin + accessorySide + accessoryGap + minimumTitleWidth + viewSwitch +
                     _completionControl->intrinsicContentSize().width + sideMargin +
                     std::max(_buttonAdd->intrinsicContentSize().width, 60.0) + sideMargin);
}

// Places the parts from the outside in: the right side fixes completionX, the left side titleX,
// the view switch goes between them, and the title gets the rest. The order matters, since each
// step uses the positions found before it.
void ToolbarViewController::layoutTitleBar()
{
    // A layout may be asked for before viewDidLoad has made the band.
    if (!_backgroundView)
        return;
    Rect b = _backgroundView->bounds();
    double midY = b.height() / 2;
    // Centres a part vertically on a whole point: in a band 50 high, a part 24 high gets y 13.
    auto centred = [&](double x, Kit::Size size) {
        return Rect{x, std::round(midY - size.height / 2), size.width, size.height};
    };

    // Right: the add button, then the completion switch's holder.
    Kit::Size addSize = _buttonAdd->intrinsicContentSize();
    // A title needing 47.3 gives a button 60 wide, one needing 71.2 gives 72; rounding up keeps
    // the text from being cut.
    addSize = {std::ceil(std::max(addSize.width, 60.0)), 24};
    double addX = b.maxX() - sideMargin - addSize.width;
    _buttonAdd->setFrame(centred(addX, addSize));
    Kit::Size switchSize = _completionControl->intrinsicContentSize();
    double completionX = addX - sideMargin - switchSize.width;
    // This room is kept even while updateInterface hides the completion switch, so the title and
    // the view switch do not jump when it comes or goes.
    _completionControlContainerView->setFrame(centred(completionX, switchSize));
    _completionControl->setFrame({0, 0, switchSize.width, switchSize.height});

    // Left: the accessory and the title.
    _titleAccessoryView->setFrame(centred(sideMargin, {accessorySide, accessorySide}));
    double titleX = sideMargin + accessorySide + accessoryGap;
    double titleRight = completionX - switchMargin;
    // Only a switch that is in the band takes room; otherwise the title runs up to the completion
    // switch's margin.
    if (_viewSwitch && _viewSwitch->superview() == _backgroundView.get()) {
        Kit::Size vs = _viewSwitch->frame().size;
        vs.height = _viewSwitch->intrinsicContentSize().height;
        // lowest leaves the title as much width as the completion switch has, and highest keeps
        // the margin before that switch. With titleX 40, a completion switch of 50, a margin of 10
        // and a view switch of 120, a band 500 wide with completionX 400 gives 100 and 270, and
        // the centred x of 190 stands.
        double lowest = titleX + switchSize.width + switchMargin;
        double highest = completionX - switchMargin - vs.width;
        double x = std::round(b.midX() - vs.width / 2);
        // When the limits cross, highest wins and the title gives way. With the same parts, a band
        // 300 wide and completionX 200, highest is 70, lowest 100 and the centre 90, so x is 70
        // and the title is left 20 wide.
        x = std::max(std::min(x, highest), std::min(lowest, highest));
        // Keeps titleRight from falling before titleX: with completionX 150, x would be 20 but
        // becomes 50, and the title gets width 0.
        x = std::max(x, titleX + switchMargin);
        _viewSwitch->setFrame(centred(x, vs));
        titleRight = x - switchMargin;
    }
    double titleHeight = std::ceil(_labelTitle->intrinsicContentSize().height);
    _labelTitle->setFrame(centred(titleX, {std::max(0.0, titleRight - titleX), titleHeight}));
    // Has to follow setFrame, since the title is fitted to the field's present width.
    _labelTitle->showFitted();
}
