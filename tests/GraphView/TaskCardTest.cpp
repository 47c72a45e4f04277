// The task card's controller on a real database: the check box's commands
// and a cancelled confirmation, the plus button, a dropped link, the plus
// button's visibility with selection, hover and link drags, and the card
// following its task.
#include "Actions/ActionQueue.h"
#include "Actions/ActionSupport.h"
#include "Components/GraphView/GraphVertexSizeProvider.h"
#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Layout/AttributedStringGeometry.h"
#include "Model/Bridging/TaskLinkPasteboardWriter.h"
#include "Model/Task.h"
#include "Platform/Kit/Application.h"
#include "support/ActionTestSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A drag's pasteboard holding one task's forms.
class CardDragPasteboard : public Platform::PasteboardReading {
public:
    // Keeps only a reference, so the writer must outlive the pasteboard. The tests hold each
    // writer in a local variable, even where the pasteboard itself is a temporary.
    explicit CardDragPasteboard(const Platform::PasteboardWriting& object) : _object(object) {}
    std::optional<std::string> dataForType(std::string_view type) const override
    {
        return _object.pasteboardPropertyListForType(type);
    }

private:
    const Platform::PasteboardWriting& _object;
};

// Connects a card to the shared action queue without a real user: commands run through the
// recording context on the fixture's database, and confirmation sheets wait in the scripted
// presenter until a test answers them.
class TaskCardTest : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeTest::FacadeFixture::SetUp();
        KitTest::startApplication();
        window = ZFoundation::adopt(new Kit::Window());
        // The context is given the raw facade and window pointers, so both must exist before it.
        context = std::make_unique<ActionTest::RecordingContext>(facade.get(), window.get());
        ActionQueue::shared().setContext(context.get());
        tasks = list("Tasks");
    }
    void TearDown() override
    {
        // A test that stopped early may leave a sheet open. Answering with the second button, the
        // cancelling one, lets the waiting command end so that the queue can be empty for the next
        // test.
        while (alerts.openSheets())
            alerts.answer(Kit::AlertSecondButtonReturn);
        EXPECT_TRUE(ActionQueue::shared().isEmpty());
        // The queue is shared between tests and was handed a raw pointer, so it is detached before
        // the context is destroyed.
        ActionQueue::shared().setContext(nullptr);
        // The cards follow tasks of the facade's database, so they are released before the base
        // fixture tears down.
        cards.clear();
        context.reset();
        FacadeTest::FacadeFixture::TearDown();
    }
    // A loaded card showing the task.
    GraphVertexViewController* cardFor(TaskWrapper* shown)
    {
        auto card = ZFoundation::adopt(new GraphVertexViewController());
        card->setTask(shown);
        // Asking for the view loads it. Without this the card would keep no selection, as the
        // unloaded card in the plus button test shows.
        card->view();
        // This reference keeps the card alive until TearDown, so tests may use the returned raw
        // pointer throughout.
        cards.push_back(card);
        return card.get();
    }
    // Commits at once, so the title and the completion state are stored before a card is made for
    // the task.
    TaskWrapper* committedTask(const char* title, bool complete = false)
    {
        TaskWrapper* made = task(tasks, title);
        made->setComplete(complete);
        facade->commitChanges();
        return made;
    }

    ActionTest::ScriptedAlertPresenter alerts;
    ActionTest::RecordingAnalytics analytics;
    ZFoundation::ObjPtr<Kit::Window> window;
    std::unique_ptr<ActionTest::RecordingContext> context;
    ListWrapper* tasks = nullptr;
    std::vector<ZFoundation::ObjPtr<GraphVertexViewController>> cards;
};

} // namespace

TEST_F(TaskCardTest, CheckBoxQueuesTheCommandForTheTasksStateAndACancelUnticksIt)
{
    struct Case {
        const char* what;
        bool cardComplete;
        bool otherComplete; // the other end of the link A -> B; the card shows B (or A when uncompleting)
        long answer;        // for the sheet, when one shows
        bool sheet;
        bool cardAfter;
        bool otherAfter;
    };
    const Case cases[] = {
        {"complete, no open prerequisite", false, true, 0, false, true, true},
        {"complete with an open prerequisite, confirmed", false, false, Kit::AlertFirstButtonReturn, true, true, true},
        {"complete with an open prerequisite, cancelled", false, false, Kit::AlertSecondButtonReturn, true, false, false},
        {"uncomplete, no complete dependant", true, false, 0, false, false, false},
        {"uncomplete with a complete dependant, cancelled", true, true, Kit::AlertSecondButtonReturn, true, true, true},
        {"uncomplete with a complete dependant, confirmed", true, true, Kit::AlertFirstButtonReturn, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // When the card starts open it shows B, so A takes otherComplete and B stays open; when it
        // starts complete it shows A, so A is complete and B takes otherComplete. "Complete with
        // an open prerequisite" thus gives A open, B open and a card on B.
        TaskWrapper* a = committedTask("A", c.cardComplete ? true : c.otherComplete);
        TaskWrapper* b = committedTask("B", c.cardComplete ? c.otherComplete : false);
        facade->createNewEdge(a, b);
        facade->commitChanges();
        // Completing starts from B (its prerequisite is A); uncompleting from A (B depends on it).
        TaskWrapper* shown = c.cardComplete ? a : b;
        TaskWrapper* other = c.cardComplete ? b : a;
        GraphVertexViewController* card = cardFor(shown);
        ASSERT_EQ(card->checkBox()->isComplete(), c.cardComplete);
        // The presenter's list keeps growing from case to case, so only the difference tells
        // whether this case showed a sheet.
        size_t sheetsBefore = alerts.shown.size();

        // The box changes its own state before the handler is called, so the handler meets the new
        // state while the task still has the old one. That is why a cancel has to set the box
        // back.
        card->checkBox()->setIsComplete(!c.cardComplete); // the user's click
        card->statusCheckBoxButtonClicked(card->checkBox());
        EXPECT_EQ(alerts.shown.size() - sheetsBefore, c.sheet ? 1u : 0u);
        if (c.sheet)
            alerts.answer(c.answer);

        EXPECT_EQ(shown->isComplete(), c.cardAfter);
        // Confirming changes both ends of the link: in the second case A is completed along with
        // B, and in the last B is uncompleted along with A. A cancel leaves both as they were.
        EXPECT_EQ(other->isComplete(), c.otherAfter);
        EXPECT_EQ(card->checkBox()->isComplete(), c.cardAfter) << "the box shows the task's state";
        // The command must have ended even after a cancel, or it would hold up the next case.
        EXPECT_TRUE(ActionQueue::shared().isEmpty());
    }
}

TEST_F(TaskCardTest, PlusButtonAddsATaskThisOneEnablesInItsListAndADroppedLinkEndsHere)
{
    TaskWrapper* a = committedTask("Paint the fence");
    TaskWrapper* b = committedTask("Buy paint");
    GraphVertexViewController* card = cardFor(a);
    int handled = 0;
    card->setNewTaskHandler([&](TaskWrapper*) { ++handled; });

    card->addNewTask();
    auto enabled = ActionSupport::enabledTasks(a);
    // An assertion that stops the test, because the next line reads element 0.
    ASSERT_EQ(enabled.size(), 1u);
    EXPECT_EQ(enabled[0]->list(), tasks);
    EXPECT_EQ(handled, 1);

    // b dragged onto a's card: b enables a.
    TaskLinkPasteboardWriter dragged(b);
    CardDragPasteboard pasteboard(dragged);
    EXPECT_TRUE(card->canAcceptLink(pasteboard));
    EXPECT_TRUE(card->acceptLink(pasteboard));
    // The link's direction matters: the dragged task becomes the prerequisite and the card's task
    // the one it enables.
    EXPECT_EQ(ActionSupport::enabledTasks(b), std::vector<TaskWrapper*>{a});
    // Linking a task to itself is refused.
    TaskLinkPasteboardWriter itself(a);
    EXPECT_FALSE(card->canAcceptLink(CardDragPasteboard(itself)));
    // A pasteboard without a task is refused, and dropping it does nothing.
    TaskLinkPasteboardWriter nothing(nullptr);
    EXPECT_FALSE(card->canAcceptLink(CardDragPasteboard(nothing)));
    EXPECT_FALSE(card->acceptLink(CardDragPasteboard(nothing)));
    // The refused drop left the links alone: b still enables a and nothing else.
    EXPECT_EQ(ActionSupport::enabledTasks(b), std::vector<TaskWrapper*>{a});
}

TEST_F(TaskCardTest, PlusButtonShowsOnTheSelectedCardAndHidesDuringLinkDrags)
{
    TaskWrapper* a = committedTask("A");
    TaskWrapper* b = committedTask("B");
    GraphVertexViewController* selected = cardFor(a);
    GraphVertexViewController* other = cardFor(b);
    // Both conditions are needed, since a button in the middle of a fade is not hidden but has an
    // alpha below 1.
    auto shows = [](GraphVertexViewController* card) {
        return !card->buttonAdd()->isHidden() && card->buttonAdd()->alphaValue() == 1;
    };
    EXPECT_FALSE(shows(selected));
    selected->setSelected(true);
    EXPECT_TRUE(selected->isSelected());
    // No time has run since the selection, so the button must appear at once and not fade in as it
    // does on hover.
    EXPECT_TRUE(shows(selected));
    EXPECT_TRUE(selected->ignoresMouseTracking());
    EXPECT_FALSE(shows(other));

    // Posted to the default centre and not to one card: the drag may start anywhere, and the
    // selected card has to hide its button too. When tracking ends, only the selected card gets it
    // back.
    Platform::NotificationCenter::defaultCenter().post(kLinkOutletViewWillBeginTracking);
    EXPECT_FALSE(shows(selected));
    EXPECT_FALSE(shows(other));
    Platform::NotificationCenter::defaultCenter().post(kLinkOutletViewDidEndTracking);
    EXPECT_TRUE(shows(selected));
    EXPECT_FALSE(shows(other));

    selected->setSelected(false);
    EXPECT_FALSE(shows(selected));
    EXPECT_FALSE(selected->ignoresMouseTracking());

    // A card whose view is not loaded keeps no selection.
    auto unloaded = ZFoundation::adopt(new GraphVertexViewController());
    unloaded->setTask(a);
    unloaded->setSelected(true);
    // Also proves that setSelected does not load the view as a side effect.
    EXPECT_FALSE(unloaded->isViewLoaded());
    EXPECT_FALSE(unloaded->isSelected());
    EXPECT_FALSE(unloaded->ignoresMouseTracking());
}

TEST_F(TaskCardTest, HoverFadesThePlusButtonInAndHidesItOnlyWhenTheFadeOutReachedZero)
{
    QuilloryTest::VirtualMainLoop time;
    GraphVertexViewController* card = cardFor(committedTask("A"));
    ZXButton* plus = card->buttonAdd();
    card->mouseDidEnter();
    // The button is unhidden as soon as the pointer enters, before its alpha has risen, because a
    // hidden view would not show the fade.
    EXPECT_FALSE(plus->isHidden());
    time.run(0.3);
    EXPECT_DOUBLE_EQ(plus->alphaValue(), 1);

    card->mouseDidExit();
    time.run(0.2);
    EXPECT_FALSE(plus->isHidden()) << "still fading";
    card->mouseDidEnter(); // back before the fade ended
    // Long enough for the interrupted fade-out to have ended as well. If its end hid the button
    // without looking at the alpha, the button would vanish here under the pointer.
    time.run(0.6);
    EXPECT_FALSE(plus->isHidden());
    EXPECT_DOUBLE_EQ(plus->alphaValue(), 1);

    card->mouseDidExit();
    // The same 0.6 seconds without a return of the pointer: now the alpha does reach zero and the
    // button is hidden.
    time.run(0.6);
    EXPECT_TRUE(plus->isHidden());
    EXPECT_EQ(plus->alphaValue(), 0);
}

TEST_F(TaskCardTest, CardFollowsItsTaskAndFitsTheSizeTheLayoutGets)
{
    TaskWrapper* a = committedTask("Short");
    GraphVertexViewController* card = cardFor(a);
    EXPECT_EQ(card->titleLabel()->string(), u"Short");
    Kit::Size size = GraphVertexViewController::optimalSize(a);
    // Only the sizes are compared, so the origin of the layout frame can be zero.
    EXPECT_EQ(card->view()->frame().size, GraphVertexViewController::viewFrameForLayoutFrame({{0, 0}, size}).size);

    a->setTitle(u"A much longer title that wraps over more than one line on a card");
    a->setComplete(true);
    // The commit alone must bring the new title and state to the card; setTask is not called
    // again.
    facade->commitChanges();
    EXPECT_EQ(card->titleLabel()->string(), u"A much longer title that wraps over more than one line on a card");
    EXPECT_TRUE(card->checkBox()->isComplete());

    // The card framed for its new size: the title gets exactly the height it
    // measures at its width, and the provider answers the same size.
    Kit::Size longer = GraphVertexViewController::optimalSize(a);
    EXPECT_GT(longer.height, size.height);
    // No graph layout runs in this test, so the frame it would give the card is set by hand.
    card->view()->setFrame(GraphVertexViewController::viewFrameForLayoutFrame({{0, 0}, longer}));
    Kit::Rect title = card->titleLabel()->frame();
    EXPECT_EQ(title.width(), 151);
    // The frame may differ from the measured height by up to 1.5 points: for a measured 33.2,
    // anything from 31.7 to 34.7 passes.
    EXPECT_NEAR(title.height(), geom_heightForWidth(card->titleLabel()->attributedString(), 151), 0.5 + 1);
    // The provider is asked by identifier, without a card. If its answer differed from
    // optimalSize, the space reserved for a vertex would not match its card.
    EXPECT_EQ(GraphVertexSizeProvider::shared().sizeForVertex(a->task()->identifier()), longer);

    // Another task, then none: the card stops following the first.
    TaskWrapper* b = committedTask("Other");
    card->setTask(b);
    EXPECT_EQ(card->titleLabel()->string(), u"Other");
    a->setTitle(u"Changed again");
    // Commits a change to the task the card no longer shows; a leftover observation would put this
    // title on the card.
    facade->commitChanges();
    EXPECT_EQ(card->titleLabel()->string(), u"Other");
}
