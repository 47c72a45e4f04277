// The list tab's commands over a real model: the menu items' titles and
// states for the selected row and for a right-clicked one, the commands
// acting on the right-clicked row rather than the selection, a double
// click on a row, a header and below the rows, sharing the task as text,
// rows dragged out as their tasks, and links dropped on rows.
#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Components/MainWindow/MainMenu.h"
#include "Components/MainWindow/SharingServicesController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Model/Bridging/PasteboardPayload.h"
#include "Model/Bridging/TaskLinkPasteboardWriter.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/Pasteboard.h"
#include "Platform/Kit/SharingService.h"
#include "support/ActionTestSupport.h"
#include "support/PixelSupport.h"
#include "support/ListTabSupport.h"
#include "support/SampleGraph.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace {

// Runs the list controller against a sample graph shown in the home list. The base fixture
// supplies the window, table and controller; this class fills the graph and keeps its tasks by
// title, so a test can name a task and turn it into a row number. Commands reach the controller by
// direct validation calls, by actions sent through the application or a menu, by mouse events on
// the window, or by drop calls with a pasteboard built here. Where a command changes the model,
// update() comes before the checks that read the result.
class ListCommands : public ListTabTest::ListTabFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the facade and the home list used below belong to it.
        ListTabFixture::SetUp();
        tasks = SampleGraph::makeSampleGraph(facade.get(), home);
        show(ZFoundation::adopt(new ListContainerNode(home)).get());
    }
    void TearDown() override
    {
        // The driver is set through a static call and its lambda holds references to a test's
        // locals, so it must not outlive the test.
        Kit::DraggingSession::setDriverForTesting(nullptr);
        ListTabFixture::TearDown();
    }
    // The container's index is used as the table's row with no offset, which holds because the
    // list's own top row is an entry too, at 0. A title missing from the map throws
    // std::out_of_range.
    int rowOf(const char* title) { return int(node->container()->indexOfObject(tasks.at(title))); }
    // The item as the menu validates it, with the controller as its target.
    struct Validated {
        // What the controller answered, next to what it wrote into the item.
        bool enabled;
        std::u16string title;
        std::string identifier;
    };
    // Builds a fresh item for every call, so nothing carries over from an earlier validation. The
    // title it starts with is a marker: if it comes back as it was, the controller left the title
    // alone.
    Validated validate(Kit::Selector action)
    {
        auto item = ZFoundation::adopt(new Kit::MenuItem(u"<<unchanged>>", action));
        // Validation may rewrite the item, so the title and identifier are read after it.
        bool enabled = controller->validateMenuItem(item.get());
        return {enabled, item->title(), item->identifier()};
    }
    // A link drag's pasteboard for the task, as a knob's drag writes it.
    std::unique_ptr<QMimeData> linkOf(TaskWrapper* task)
    {
        // The writer ends with this function while the data lives on; the unique_ptr takes over
        // the raw pointer that mimeDataForObject returns.
        TaskLinkPasteboardWriter writer(task);
        return std::unique_ptr<QMimeData>(Kit::Pasteboard::mimeDataForObject(writer));
    }
    // Asks the controller directly, without pointer events. The location passed is an empty point,
    // so the row argument is what tells one call from another. DragOperation::None means the drop
    // is refused.
    uint32_t validateDrop(const QMimeData& data, int row)
    {
        Kit::Pasteboard pasteboard(&data);
        Kit::DraggingInfo info(pasteboard, {}, Kit::DragOperation::Private, true);
        return controller->magicTableValidateDrop(*table(), info, row);
    }

    // Tasks of the sample graph by title. The pointers are plain and own nothing.
    std::map<std::string, TaskWrapper*> tasks;
};

using ActionTest::RecordingAnalytics;

} // namespace

TEST_F(ListCommands, EachItemIsTitledAndEnabledForTheSelectedTaskAndDisabledWithoutOne)
{
    // Holds localization keys, not titles. A null key means the validator must leave the title as
    // it was.
    struct Case {
        Kit::Selector action;
        const char* withTask;
        const char* without;
    };
    const std::vector<Case> cases = {
        {ActionSelectors::deleteSelection(), nullptr, nullptr},
        {ActionSelectors::addTaskThatEnables(), "MenuItemAddTaskThatEnablesSelectedTask",
         "MenuItemAddTaskThatEnablesSelectedTask"},
        {ActionSelectors::addTaskThatDepends(), "MenuItemAddTaskThatDependsFromSelectedTask",
         "MenuItemAddTaskThatDependsFromSelectedTask"},
        {ActionSelectors::edit(), "MenuItemEditTask", "MenuItemEdit"},
        {ActionSelectors::duplicate(), "MenuItemDuplicate", "MenuItemDuplicate"},
        {ActionSelectors::contextualDuplicate(), "MenuItemDuplicate", "MenuItemDuplicate"},
        {ActionSelectors::toggleCompletionFromMenu(), "MenuItemMarkAsComplete", "MenuItemMarkAsComplete"},
        {ActionSelectors::share(), "MenuItemShare", "MenuItemShare"},
    };
    // The unselected pass has to come first: the click makes a selection that nothing here takes
    // back. It also serves the completion checks after the loop.
    for (bool selected : {false, true}) {
        if (selected)
            clickRow(rowOf("Order the cake"));
        for (const Case& c : cases) {
            Validated v = validate(c.action);
            EXPECT_EQ(v.enabled, selected) << c.action.name();
            // For edit, the first pass expects a disabled item with the text of MenuItemEdit, the
            // second an enabled one with the text of MenuItemEditTask.
            const char* key = selected ? c.withTask : c.without;
            EXPECT_EQ(v.title, key ? ActionSupport::localized(key) : u"<<unchanged>>") << c.action.name();
        }
    }
    // The identifier is the bare key while the title is its localized text, so the two are checked
    // apart. Both must switch once the task is complete.
    EXPECT_EQ(validate(ActionSelectors::toggleCompletionFromMenu()).identifier, "MenuItemMarkAsComplete");
    tasks.at("Order the cake")->setComplete(true);
    commit();
    Validated complete = validate(ActionSelectors::toggleCompletionFromMenu());
    EXPECT_EQ(complete.title, ActionSupport::localized("MenuItemMarkAsIncomplete"));
    EXPECT_EQ(complete.identifier, "MenuItemMarkAsIncomplete");
}

TEST_F(ListCommands, TheRowWhoseMenuShowsIsTheOneTheCommandsActOn)
{
    RecordingAnalytics analytics;
    // Selects one task and then opens the menu on another, so that a command acting on the
    // selection would change the wrong task and be noticed.
    controller->reveal(tasks.at("Renew the passport"));
    table()->setMenuRow(rowOf("Water the plants"));
    EXPECT_EQ(controller->contextualTask(), tasks.at("Water the plants"));
    // Both actions look for the contextual task while they run, so the menu row stays set until
    // the second has been sent.
    Kit::Application::shared()->sendAction(ActionSelectors::duplicate(), controller.get(), nullptr);
    Kit::Application::shared()->sendAction(ActionSelectors::toggleCompletionFromMenu(), controller.get(), nullptr);
    // A menu row of -1 means that no row's menu is showing.
    table()->setMenuRow(-1);
    update();
    EXPECT_TRUE(tasks.at("Water the plants")->isComplete());
    EXPECT_FALSE(tasks.at("Renew the passport")->isComplete());
    // Counts by title, since a duplicate keeps the title of its source. The cast skips entries
    // that are not tasks. The original and its copy make 2; had the selected row been duplicated
    // instead, the count would stay at 1.
    int copies = 0;
    for (uint64_t i = 0; i < node->container()->objectsCount(); ++i)
        if (auto* t = dynamic_cast<TaskWrapper*>(node->container()->objectAtIndex(i).get()))
            copies += t->title() == u"Water the plants";
    EXPECT_EQ(copies, 2) << "the row of the menu was duplicated";
    // Without a menu the selection is the contextual task again.
    controller->reveal(tasks.at("Renew the passport"));
    EXPECT_EQ(controller->contextualTask(), tasks.at("Renew the passport"));

    // A new task that enables the selected one, in its list, linked to it.
    controller->reveal(tasks.at("Order the cake"));
    // Taken after the duplicate above was added, so the difference of one below belongs to the new
    // task alone.
    size_t before = node->container()->objectsCount();
    Kit::Application::shared()->sendAction(ActionSelectors::addTaskThatEnables(), controller.get(), nullptr);
    update();
    // After the update no queued action may be left over; the counts that follow are then final.
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
    EXPECT_EQ(node->container()->objectsCount(), before + 1);
    // The task depended on one other before, so one new link makes 2. A task added without its
    // link would pass the count above and fail here.
    EXPECT_EQ(tasks.at("Order the cake")->dependsFrom()->objectsCount(), 2u) << "the venue and the new task";
}

TEST_F(ListCommands, DoubleClicksEditARowAddToAHeadersListAndBelowTheRowsAskForANewTask)
{
    int row = rowOf("Sand the fence");
    Kit::Rect r = table()->rectOfRow(row);
    // Aims at the row's middle height, 100 points left of its centre. The event goes to the
    // window, so the table has to find the row itself.
    QTest::mouseDClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {}, KitTest::qtPoint(table(), {r.midX() - 100, r.midY()}));
    update();
    EXPECT_EQ(controller->editedTask(), tasks.at("Sand the fence"));
    // The duration is in seconds, hence the factor of 1000. The extra 100 ms let the editor finish
    // opening before it is closed again, so that the next double click does not meet a row still
    // in motion.
    QTest::qWait(int(TaskListViewController::editorAnimationDuration * 1000) + 100);
    controller->setEditedTask(nullptr, false);

    // The list's own top row stands for its header here.
    size_t before = node->container()->objectsCount();
    Kit::Rect header = table()->rectOfRow(0);
    QTest::mouseDClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {}, KitTest::qtPoint(table(), {header.midX(), header.midY()}));
    update();
    EXPECT_EQ(node->container()->objectsCount(), before + 1) << "a new task in the header's list";
}

TEST_F(ListCommands, ShareSendsTheTaskAsTextThroughTheChosenServiceAndLogsIt)
{
    RecordingAnalytics analytics;
    clickRow(rowOf("Book the venue"));
    auto share = ZFoundation::adopt(new Kit::MenuItem(u"Share", ActionSelectors::share()));
    // Has to run before the submenu is read: the item was made with a title and an action alone,
    // and validation is what gives it the services.
    ASSERT_TRUE(controller->validateMenuItem(share.get()));
    ASSERT_TRUE(share->hasSubmenu());
    // Points into the submenu, which the share item holds, so it is valid while that item lives.
    Kit::MenuItem* copy = nullptr;
    for (const auto& item : share->submenu()->items())
        if (item->identifier() == "MenuItemShare-copy-text")
            copy = item.get();
    ASSERT_NE(copy, nullptr) << "a copy service is offered";
    EXPECT_TRUE(controller->validateMenuItem(copy));
    // The clipboard is shared by the whole process. Clearing it proves that the text found below
    // was put there by this action.
    QGuiApplication::clipboard()->clear();
    // The sender is the service's own item rather than the Share item, because the chosen service
    // is read from it, as serviceOfItem does below.
    Kit::Application::shared()->sendAction(ActionSelectors::share(), controller.get(), copy);
    // Looks for the title inside the text, which may hold more of the task than that.
    EXPECT_NE(QGuiApplication::clipboard()->text().toStdU16String().find(u"Book the venue"), std::u16string::npos);
    EXPECT_NE(std::find(analytics.events.begin(), analytics.events.end(),
                        "Share/" + Platform::utf16ToUTF8(SharingServicesController::serviceOfItem(copy)->title())),
              analytics.events.end());
}

// Takes the same command from the main menu, where the table and not the controller is the
// starting point, so the action must find its way from the table to its handler.
TEST_F(ListCommands, FileShareFollowsTheSelectedRowAlongTheResponderChain)
{
    ZFoundation::ObjPtr<Kit::Menu> bar = ZFoundation::adopt(MainMenu::make(false));
    Kit::Menu* file = nullptr;
    Kit::MenuItem* share = nullptr;
    // Finds the menu by the action it contains rather than by its title or position. Both pointers
    // refer into the bar, which has to stay alive for the whole test.
    for (const auto& top : bar->items())
        if (Kit::Menu* menu = top->hasSubmenu() ? top->submenu() : nullptr)
            for (const auto& item : menu->items())
                if (item->action() == ActionSelectors::share()) {
                    file = menu;
                    share = item.get();
                }
    ASSERT_NE(share, nullptr);
    window->makeFirstResponder(table());
    // Validates the items as opening the menu would. It is called again after the click because
    // the enabled state is stored in the item and does not follow the selection by itself.
    file->update(table());
    EXPECT_FALSE(share->isEnabled()) << "nothing to share without a selected row";

    clickRow(rowOf("Hire a band"));
    ASSERT_EQ(window->firstResponder(), table());
    file->update(table());
    ASSERT_TRUE(share->isEnabled());
    ASSERT_TRUE(share->hasSubmenu());
    // Fetched after the second update, since validation is what supplies the submenu.
    Kit::MenuItem* copy = share->submenu()->itemWithIdentifier("MenuItemShare-copy-text");
    ASSERT_NE(copy, nullptr);
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(Kit::Menu::performItem(copy, table()));
    EXPECT_NE(QGuiApplication::clipboard()->text().toStdU16String().find(u"Hire a band"), std::u16string::npos);
}

TEST_F(ListCommands, ATaskRowIsDraggedOutAsItsTaskAndHeadersAreNot)
{
    // Copies of what the drag carried, taken while the driver has the QDrag in hand, so the checks
    // need not touch that object later.
    struct Seen {
        int drags = 0;
        std::string payload;
        std::string text;
        QSize image;
    } seen;
    // Stands in for the system's drag loop. Returning None reports a drag that nobody accepted, so
    // no row is moved.
    Kit::DraggingSession::setDriverForTesting([&](QDrag* drag) {
        ++seen.drags;
        seen.payload = drag->mimeData()->data("application/x-com.zirt.TaskUID").toStdString();
        seen.text = drag->mimeData()->text().toStdString();
        seen.image = drag->pixmap().size();
        KitTest::savePicture(drag->pixmap().toImage(), "pictures/list-row-drag-image");
        return Kit::DragOperation::None;
    });
    QWindow* host = KitTest::qtWindow(window.get());
    // Presses, moves and releases as a hand would. The first move is a slight 2 and 1 pixels, the
    // second a clear 14 and 9, and the waits let the events be handled in between. The release
    // leaves no button down for the next call.
    auto dragRow = [&](int row) {
        Kit::Rect r = table()->rectOfRow(row);
        QPoint at = KitTest::qtPoint(table(), {r.midX() - 100, r.midY()});
        QTest::mousePress(host, Qt::LeftButton, {}, at);
        QTest::mouseMove(host, at + QPoint(2, 1));
        QTest::qWait(20);
        QTest::mouseMove(host, at + QPoint(14, 9));
        QTest::qWait(50);
        QTest::mouseRelease(host, Qt::LeftButton, {}, at + QPoint(14, 9));
    };
    // Goes first, so that the count of 1 after the second drag can come from the task's row alone.
    dragRow(0);
    EXPECT_EQ(seen.drags, 0) << "the list's top row stays";
    dragRow(rowOf("Hire a band"));
    ASSERT_EQ(seen.drags, 1);
    EXPECT_EQ(seen.payload, PasteboardPayload::of(*tasks.at("Hire a band")));
    EXPECT_NE(seen.text.find("Hire a band"), std::string::npos);
    EXPECT_GT(seen.image.height(), 0) << "the row's picture goes with the drag";
    // The mask is in the kit's operations; it is turned into Qt's actions and tested for the move
    // bit, whatever other bits are set.
    EXPECT_TRUE(Kit::qtDropActionsForOperations(table()->draggingSourceOperationMask()) & Qt::MoveAction)
        << "a sidebar list takes it as a move";
    // A refused drag must also end the table's dragging state.
    EXPECT_FALSE(table()->isDraggingRow());
}

TEST_F(ListCommands, ALinkDroppedOnARowLinksTheTasksAndHeadersOrUnlinkableRowsRefuseIt)
{
    RecordingAnalytics analytics;
    TaskWrapper* plants = tasks.at("Water the plants");
    std::unique_ptr<QMimeData> link = linkOf(plants);
    // A header, the task itself and rows past the end refuse it.
    EXPECT_EQ(validateDrop(*link, 0), Kit::DragOperation::None);
    EXPECT_EQ(validateDrop(*link, rowOf("Water the plants")), Kit::DragOperation::None);
    // Rows count from 0, so the number of rows is the first index past the end.
    EXPECT_EQ(validateDrop(*link, table()->numberOfRows()), Kit::DragOperation::None);
    // Tasks linked already, either way, are not linked again.
    std::unique_ptr<QMimeData> fromBuy = linkOf(tasks.at("Buy paint and brushes"));
    EXPECT_EQ(validateDrop(*fromBuy, rowOf("Pick a paint colour")), Kit::DragOperation::None);
    EXPECT_EQ(validateDrop(*fromBuy, rowOf("Sand the fence")), Kit::DragOperation::None);
    // A drag that carries no link.
    QMimeData text;
    text.setText("Water the plants");
    EXPECT_EQ(validateDrop(text, rowOf("Renew the passport")), Kit::DragOperation::None);

    int target = rowOf("Renew the passport");
    ASSERT_EQ(validateDrop(*link, target), Kit::DragOperation::Private);
    Kit::Pasteboard pasteboard(link.get());
    // The helper's pasteboard and info end with its call, so accepting needs its own pair over the
    // same data.
    Kit::DraggingInfo info(pasteboard, {}, Kit::DragOperation::Private, true);
    ASSERT_TRUE(controller->magicTableAcceptDrop(*table(), info, target));
    update();
    // Fixes the direction: the dragged task enables the one it is dropped on. The vector must
    // match in full, so a second link would fail too.
    EXPECT_EQ(ActionSupport::enabledTasks(plants), std::vector<TaskWrapper*>{tasks.at("Renew the passport")});
    ConnectionLayoutRef lane;
    // Finds the lane by the task its edge starts from. A lane may have no edge, so that is checked
    // first.
    for (const ConnectionLayoutRef& l : controller->connectionsViewController()->connectionsView()->model()->connections())
        if (l->edge() && l->edge()->from() == plants)
            lane = l;
    ASSERT_NE(lane, nullptr) << "the new link has its lane";
    // A lane's end is a row number; the one taken before the drop still holds because linking adds
    // no row.
    EXPECT_EQ(lane->to(), target);
}
