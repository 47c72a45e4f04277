// The delegates field in the list's inline editor over a real database:
// a typed name and the picked person delegate the task in one commit, the
// task leaves the Actual list, and removing the chip brings it back. The
// editor closes while its picker's frame is still animated, which must not
// reach the picker once it is gone (the next test's run shows it).
// Pictures of the editor with the picker open, in light and dark.

#include "Actions/ActionQueue.h"
#include "Components/ListView/RowViews/TaskEditingTableCellView.h"
#include "Components/ListView/TaskListViewController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Controls/DelegatesControl/DelegatesControl.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Core/RunLoop.h"
#include "support/ActionTestSupport.h"
#include "support/AppearanceSupport.h"
#include "support/DelegatesTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

class DelegateInEditor : public DelegatesTest::DelegatesFixture, public ::testing::WithParamInterface<Kit::Appearance> {
protected:
    void SetUp() override
    {
        DelegatesFixture::SetUp();
        book->add("anna", u"Anna Smith");
        book->add("andrew", u"Andrew Miles");
        for (const char* title : {"Paint the fence", "Call the plumber", "Buy bread"})
            tasks.emplace_back(task(home, title));
        ASSERT_TRUE(facade->commitChanges());
        commits->count = 0;
        window = KitTest::shownWindow({100, 100, 760, 520});
        context = std::make_unique<ActionTest::RecordingContext>(facade.get(), window.get());
        ActionQueue::shared().setContext(context.get());
        controller = adopt(new TaskListViewController());
        controller->setDatabase(facade.get());
        Kit::View* tab = controller->view();
        tab->setFrame(window->contentView()->bounds());
        window->contentView()->addSubview(tab);
        node = adopt(new ListContainerNode(home));
        node->container()->lockUI();
        controller->setSource(node.get());
        settle(TaskListViewController::resizeDelay + 0.05);
    }
    void TearDown() override
    {
        window->makeFirstResponder(nullptr);
        controller->setEditedTask(nullptr, false);
        controller->setSource(nullptr);
        controller->view()->removeFromSuperview();
        controller = nullptr;
        node->container()->unlockUI();
        node = nullptr;
        ActionQueue::shared().setContext(nullptr);
        context.reset();
        window->orderOut();
        window = nullptr;
        tasks.clear();
        DelegatesFixture::TearDown();
    }
    void settle(double seconds)
    {
        Platform::RunLoop::main()->runUntil([] { return false; }, seconds);
        drain();
        window->layoutIfNeeded();
        controller->tableView()->tile();
    }
    DelegatesControl* openEditor(TaskWrapper* edited)
    {
        controller->setEditedTask(edited, true);
        settle(TaskListViewController::editorAnimationDuration + 0.1);
        TaskEditingTableCellView* cell = controller->editingCell();
        return cell ? dynamic_cast<DelegatesControl*>(cell->delegatesControl()) : nullptr;
    }
    bool isActual(TaskWrapper* task)
    {
        return facade->containerActualTasks()->indexOfObject(task) != ContainerWrapper::NotFound;
    }

    std::vector<ObjPtr<TaskWrapper>> tasks;
    ObjPtr<Kit::Window> window;
    std::unique_ptr<ActionTest::RecordingContext> context;
    ObjPtr<TaskListViewController> controller;
    ObjPtr<SidebarStructureNode> node;
};

TEST_P(DelegateInEditor, APickedPersonDelegatesTheTaskInOneCommitAndTheChipsRemovalUndelegatesIt)
{
    KitTest::DesktopAppearance appearance(GetParam());
    TaskWrapper* fence = tasks[0].get();
    DelegatesControl* field = openEditor(fence);
    ASSERT_NE(field, nullptr) << "the editor holds the delegates field";
    EXPECT_FALSE(field->isHidden()) << "shown also while the task has no delegate";
    EXPECT_EQ(field->task(), fence);
    EXPECT_EQ(field->placeholderText(), u"Delegate to");

    window->makeFirstResponder(field->textView());
    QTest::keyClicks(field->textView()->editor(), "an");
    settle(0.35);
    ASSERT_TRUE(field->isPickerShown());
    settle(1.0);
    ASSERT_TRUE(KitTest::savePicture(window->host()->grab().toImage(),
                                     std::string("pictures/delegate-editor-") + KitTest::appearanceName(GetParam())));
    // Andrew first, then Anna: Down moves the highlight to her.
    QTest::keyClick(field->textView()->editor(), Qt::Key_Down);
    EXPECT_EQ(field->text(), u"Anna Smith");
    QTest::keyClick(field->textView()->editor(), Qt::Key_Return);

    ASSERT_NE(fence->delegate(), nullptr);
    EXPECT_EQ(fence->delegate()->name(), u"Anna Smith");
    EXPECT_EQ(commits->count, 1);
    EXPECT_FALSE(isActual(fence));
    EXPECT_EQ(DatabaseTest::rawDump(facade->database()->path()->utf8(),
                                    "SELECT d.name FROM tasks t JOIN delegates d ON t.delegate_id = d.id"),
              "Anna Smith\n");

    settle(0.5);
    window->makeFirstResponder(field->textView());
    QTest::keyClick(field->textView()->editor(), Qt::Key_Backspace);
    QTest::keyClick(field->textView()->editor(), Qt::Key_Backspace);
    KitTest::keyClick(window.get(), Qt::Key_Backspace);
    EXPECT_EQ(fence->delegate(), nullptr);
    EXPECT_EQ(commits->count, 2);
    EXPECT_TRUE(isActual(fence));
    EXPECT_EQ(DatabaseTest::rawDump(facade->database()->path()->utf8(),
                                    "SELECT count(*) FROM tasks WHERE delegate_id IS NOT NULL"),
              "0\n");
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, DelegateInEditor, KitTest::lightAndDark(), KitTest::appearanceParamName);

} // namespace
