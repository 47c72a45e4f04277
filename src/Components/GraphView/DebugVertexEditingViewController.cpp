// The pop-up lists the all-tasks container in its order and keeps its
// selected index across changes of the container; stepping never leaves
// the container's range. The screenshot renders our own views, so it looks
// the same on every display server: the editor alone, or with the floating
// picker open in its window, both on one canvas with a margin around them.
#include "Components/GraphView/DebugVertexEditingViewController.h"

// Before the Qt headers, whose "slots" macro the model's headers would meet.
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"

#include "Components/GraphView/GraphVertexEditingViewController.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Components/Sidebar/ContainerNode.h"
#include "Platform/Core/Paths.h"
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/ViewPainter.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/Workspace.h"

#include <QImage>
#include <QPainter>
#include <QUuid>

ZF_DEFINE_CLASS(DebugVertexEditingViewController, Kit::ViewController)

namespace {
// In points, added on each side of the picture; at the scale below it becomes 50 * 2 = 100 pixels.
constexpr double kScreenshotMargin = 50;
constexpr double kScreenshotScale = 2;
} // namespace

DebugVertexEditingViewController::DebugVertexEditingViewController()
{
    // editor() looks for the editor in the last place among the children, so a child added after
    // this one would hide it.
    addChildViewController(ZFoundation::adopt(new GraphVertexEditingViewController()).get());
}

DebugVertexEditingViewController::~DebugVertexEditingViewController()
{
    // The container was given this object as a bare pointer, so the registration has to go before
    // the object does. The database is not retained either and must still be alive here.
    if (_database)
        if (TasksContainerWrapper* tasks = _database->containerAllTasks())
            tasks->removeChangeObserver(this);
}

GraphVertexEditingViewController* DebugVertexEditingViewController::editor() const
{
    // Calling back() on an empty list is undefined, hence the test; a last child of another type
    // comes out of the cast as null.
    const auto& children = childViewControllers();
    return children.empty() ? nullptr : dynamic_cast<GraphVertexEditingViewController*>(children.back().get());
}

ZFoundation::ObjPtr<ZXButton> DebugVertexEditingViewController::makeButton(const char16_t* title, Kit::Rect frame,
                                                                           std::function<void()> action)
{
    auto button = ZFoundation::adopt(new ZXButton(frame));
    button->setTitle(title);
    button->setCornerRadius(4);
    button->setStrokeWidth(1);
    button->setTitleColor(Kit::SystemColor::controlText(), ZXButtonState::normal);
    button->setBackgroundFillColor(Kit::SystemColor::controlBackground(), ZXButtonState::normal);
    button->setBackgroundStrokeColor(Kit::SystemColor::separator(), ZXButtonState::normal);
    button->setBackgroundFillColor(Kit::SystemColor::separator(), ZXButtonState::highlighted);
    // The number of buttons made so far keeps the selectors apart: the previous button gets
    // "debugEditor0:", the screenshot button "debugEditor4:". It has to be read before the
    // push_back below, and a shared name would make two buttons compete for one handler.
    const Kit::Selector selector(std::string("debugEditor") + std::to_string(_actionButtons.size()) + ":");
    button->addTarget(this, selector, ZXButtonEvent::pressUp);
    // The handler holds its own copy of the action, which therefore outlives this call.
    setActionHandler(selector, [action](ZFoundation::Object*) { action(); });
    _actionButtons.push_back(button);
    view()->addSubview(button.get());
    return button;
}

void DebugVertexEditingViewController::loadView()
{
    // The background is the content itself: flipped, the controls from the top.
    _backgroundView = ZFoundation::adopt(new BackgroundView({0, 0, 520, 560}));
    setView(_backgroundView.get());
}

void DebugVertexEditingViewController::viewDidLoad()
{
    Kit::View* root = view();
    // Alpha is forced to 1 so that nothing behind the view shows through the graph's colour.
    _backgroundView->setFillColor(TaskListViewConstants::backgroundColor().withAlphaComponent(1));

    _taskPopup = ZFoundation::adopt(new Kit::PopUpButton({20, 16, 240, 26}));
    _taskPopup->setMenu(ZFoundation::adopt(new Kit::Menu(u"Tasks")).get());
    static const Kit::Selector changed("changeTask:");
    _taskPopup->setTarget(this);
    _taskPopup->setAction(changed);
    setActionHandler(changed, [this](ZFoundation::Object*) { changeTask(); });
    root->addSubview(_taskPopup.get());
    _buttonPrevious = makeButton(u"\u2039", {270, 16, 30, 26}, [this] { previousTask(); });
    _buttonNext = makeButton(u"\u203A", {304, 16, 30, 26}, [this] { nextTask(); });
    makeButton(u"Expand", {20, 52, 80, 26}, [this] { expand(); });
    makeButton(u"Collapse", {106, 52, 80, 26}, [this] { collapse(); });
    _animateSwitch = ZFoundation::adopt(new SwitchButton({196, 55, 40, 20}));
    _animateSwitch->setOn(true);
    root->addSubview(_animateSwitch.get());
    makeButton(u"Screenshot", {250, 52, 100, 26}, [this] { takeScreenshot(); });

    if (GraphVertexEditingViewController* shown = editor()) {
        Kit::View* panel = shown->view();
        // The second row of controls ends at y = 52 + 26 = 78, so the panel at 110 starts clear of
        // it.
        panel->setFrameOrigin({60, 110});
        root->addSubview(panel);
        shown->collapseImmediately();
    }
    // Comes last because rebuildPopup uses both step buttons as soon as a pop-up exists. It fills
    // the menu for a database set before the view was loaded, when the earlier call had no pop-up
    // and returned.
    rebuildPopup();
}

// ---- the tasks

void DebugVertexEditingViewController::setDatabase(DatabaseWrapper* database)
{
    // The old container is released before _database changes, as it can only be reached through
    // the old pointer. Setting the same database again removes the observer and adds it once more.
    if (_database)
        if (TasksContainerWrapper* tasks = _database->containerAllTasks())
            tasks->removeChangeObserver(this);
    _database = database;
    _source = nullptr;
    if (_database) {
        TasksContainerWrapper* tasks = _database->containerAllTasks();
        tasks->addChangeObserver(this, &DebugVertexEditingViewController::tasksDidChange);
        // showTask passes this node to the editor with each task, so it has to exist before the
        // first task is shown below.
        _source = ZFoundation::adopt<SidebarStructureNode>(
            new ContainerNode(u"", u"Debug", u"Debug", nullptr, nullptr, ZFoundation::ObjPtr<TasksContainerWrapper>(tasks),
                              ZFoundation::ObjPtr<TaskGraphContainerWrapper>(_database->graphContainerAnytime())));
    }
    // The menu is filled first, so that showTask(0) finds an item to select.
    rebuildPopup();
    showTask(0);
}

void DebugVertexEditingViewController::tasksDidChange(ZFoundation::Object* self)
{
    // The cast holds because setDatabase registers this function together with `this` as the
    // observer.
    static_cast<DebugVertexEditingViewController*>(self)->tasksDidChange();
}

void DebugVertexEditingViewController::tasksDidChange() { rebuildPopup(); }

// Replaces the whole menu, then restores the selection by position and not by task: index 2 stays
// index 2 even if an insertion has put another task there. The editor is not reconfigured here.
void DebugVertexEditingViewController::rebuildPopup()
{
    if (!_database || !_taskPopup)
        return;
    TasksContainerWrapper* tasks = _database->containerAllTasks();
    // Read before setMenu, since the selection belongs to the items about to be replaced.
    const int selected = _taskPopup->indexOfSelectedItem();
    auto menu = ZFoundation::adopt(new Kit::Menu(u"Tasks"));
    const uint64_t count = tasks->objectsCount();
    for (uint64_t i = 0; i < count; ++i) {
        auto* task = dynamic_cast<TaskWrapper*>(tasks->objectAtIndex(i).get());
        // An object that is not a task still gets an item, with an empty title, so that menu
        // indexes and container indexes stay equal.
        menu->addItem(task ? task->title() : std::u16string(), Kit::Selector());
    }
    _taskPopup->setMenu(menu.get());
    _taskPopup->selectItemAtIndex(selected);
    // Asked again, because the old index may no longer exist in a container that has shrunk.
    const int index = _taskPopup->indexOfSelectedItem();
    _buttonPrevious->setEnabled(index > 0);
    // With 3 tasks, index 1 enables the button (2 < 3) and index 2 does not. An index of -1 means
    // no selection, from which nextTask goes to -1 + 1 = 0.
    _buttonNext->setEnabled(count > 0 && (index == -1 || uint64_t(index) + 1 < count));
}

// Stepping relies on the two range checks here: previousTask passes -1 from index 0, and nextTask
// passes the count from the last index. Both return with the editor and the selection unchanged.
void DebugVertexEditingViewController::showTask(int index)
{
    if (!_database || index < 0)
        return;
    TasksContainerWrapper* tasks = _database->containerAllTasks();
    if (uint64_t(index) >= tasks->objectsCount())
        return;
    ZFoundation::ObjPtr<ObjectWrapper> object = tasks->objectAtIndex(uint64_t(index));
    if (GraphVertexEditingViewController* shown = editor())
        shown->configure(dynamic_cast<TaskWrapper*>(object.get()), _source.get());
    // Selected before rebuildPopup, which reads the index back to set the step buttons.
    if (_taskPopup)
        _taskPopup->selectItemAtIndex(index);
    rebuildPopup();
}

void DebugVertexEditingViewController::changeTask() { showTask(_taskPopup->indexOfSelectedItem()); }
void DebugVertexEditingViewController::previousTask() { showTask(_taskPopup->indexOfSelectedItem() - 1); }
void DebugVertexEditingViewController::nextTask() { showTask(_taskPopup->indexOfSelectedItem() + 1); }

// ---- the editor

void DebugVertexEditingViewController::expand()
{
    if (GraphVertexEditingViewController* shown = editor())
        shown->expand(nullptr);
}

void DebugVertexEditingViewController::collapse()
{
    GraphVertexEditingViewController* shown = editor();
    if (!shown)
        return;
    // Without a switch, before the view has loaded, the editor collapses at once.
    if (_animateSwitch && _animateSwitch->isOn())
        shown->collapse(false, nullptr);
    else
        shown->collapseImmediately();
}

// Renders the editor by itself, then, if a picker is open in its window, replaces that image with
// a canvas holding both. The result is none when there is no editor, when its view is not loaded
// or when saving fails.
std::optional<std::string> DebugVertexEditingViewController::takeScreenshot()
{
    GraphVertexEditingViewController* shown = editor();
    if (!shown || !shown->isViewLoaded())
        return std::nullopt;
    Kit::View* panel = shown->view();
    QImage image = Kit::renderView(panel, kScreenshotScale);
    Kit::Window* window = panel->window();
    Kit::FloatingLayer* picker = nullptr;
    // The first visible layer that has content is taken as the picker; without a window the editor
    // is pictured alone.
    if (window)
        for (const auto& layer : window->floatingLayers())
            if (layer->isVisible() && layer->contentView()) {
                picker = layer.get();
                break;
            }
    if (picker) {
        // Both in window coordinates; the editor by its outline box.
        const Kit::EdgeInsets in = panel->alignmentRectInsets();
        const Kit::Rect editorRect = in.inset(panel->convertRectToView(panel->bounds(), nullptr), panel->isFlipped());
        Kit::View* content = picker->contentView();
        const Kit::Rect pickerRect = content->convertRectToView(content->bounds(), nullptr);
        const Kit::Rect both = editorRect.unionWith(pickerRect);
        const double s = kScreenshotScale;
        // Points become pixels only after the margins are added: a union of 300 by 200 gives (300
        // + 100) * 2 = 800 by (200 + 100) * 2 = 600.
        QImage canvas(int((both.width() + 2 * kScreenshotMargin) * s), int((both.height() + 2 * kScreenshotMargin) * s),
                      QImage::Format_ARGB32_Premultiplied);
        // A QImage made from a size has undefined pixels until it is filled.
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        // Gives the top left pixel of a rectangle. One that reaches the top of the union lands at
        // (0 + 50) * 2 = 100; one whose top is 40 points lower lands at (40 + 50) * 2 = 180.
        auto place = [&](const Kit::Rect& rect) {
            // Window y grows upward; the picture's downward.
            return QPointF((rect.minX() - both.minX() + kScreenshotMargin) * s,
                           (both.maxY() - rect.maxY() + kScreenshotMargin) * s);
        };
        // The image covers the full bounds, not only the outline box, so it is placed by them. If
        // the bounds reach 10 points left of the union, x is (-10 + 50) * 2 = 80, inside the
        // margin.
        Kit::Rect editorFrame = panel->convertRectToView(panel->bounds(), nullptr);
        painter.drawImage(place(editorFrame), image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Drawn second, so the picker covers the editor where they overlap.
        painter.drawImage(place(pickerRect), Kit::renderView(content, s));
        painter.end();
        image = canvas;
    }
    const std::string folder = Platform::privateTemporaryDirectory().value_or("/tmp");
    // A fresh random name for each picture keeps earlier ones from being overwritten.
    const std::string path =
        folder + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + ".png";
    if (!image.save(QString::fromStdString(path), "PNG"))
        return std::nullopt;
    if (_opensScreenshots)
        Kit::Workspace::shared().openURL("file://" + path);
    return path;
}
