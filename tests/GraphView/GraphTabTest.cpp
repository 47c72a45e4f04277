// The graph tab over a real list in a shown window: each relayout animates
// and ends with the layout-change counter back at 0, an empty list shows
// the placeholder, a click selects a card and Delete deletes it once the
// sheet is confirmed, a link goes the same way, the menu items follow the
// selection; and a picture of the tab with a selected task in light and
// dark, into build/pictures/graph-tab-<light|dark>.png.
#include "Actions/ActionQueue.h"
#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Actions/ContextualMenuProvider.h"
#include "Components/GraphView/GraphActivityIndicator.h"
#include "Components/GraphView/GraphViewController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Layout/BezierPathExtensions.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutVertex.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Task.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/ActionTestSupport.h"
#include "support/AppearanceSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"
#include "support/SampleGraph.h"
#include "support/GraphTabSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>

namespace {

// Changes the model or sends pointer and key events to a shown graph tab, pumps the main loop
// until the expected number of cards has settled, then compares the canvas's cards, links and
// selection with the model. Layouts are worked out apart from the change that causes them, so a
// test must wait before it reads a position or looks up a card. Deletions also wait, for the
// answer to a confirmation sheet. Positions of links are relative to their group and have to be
// moved into canvas coordinates before the pointer can be sent there.
class GraphTab : public GraphTabTest::GraphTabFixture {};

TEST_F(GraphTab, EveryRelayoutAnimatesAndEndsWithTheCounterAtZero)
{
    // The list goes from empty to one task, two, one and back to none, so that both ways in and
    // out of the placeholder are passed.
    show(home);
    ASSERT_TRUE(settled(0));
    ASSERT_NE(canvas()->placeholderView(), nullptr);
    EXPECT_EQ(canvas()->placeholderView()->frame(), canvas()->bounds());

    TaskWrapper* first = task(home, "First");
    ASSERT_TRUE(facade->commitChanges());
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(canvas()->placeholderView(), nullptr);
    GenericGraphVertexView* firstCard = cardOf(first);
    ASSERT_NE(firstCard, nullptr);
    EXPECT_EQ(firstCard->superview(), canvas());
    EXPECT_EQ(firstCard->alphaValue(), 1);

    // A second task: the first card moves, the new one fades in.
    TaskWrapper* second = task(home, "Second");
    // Committed together with the new task, so one relayout brings both the card and its link.
    facade->createNewEdge(first, second);
    ASSERT_TRUE(facade->commitChanges());
    // Sees the counter at 1 on the way. Checking only for 0 at the end would also pass if the
    // relayout never touched it.
    ASSERT_TRUE(Platform::RunLoop::main()->runUntil([&] { return canvas()->changingLayout() == 1; }, 20));
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(cardOf(second)->alphaValue(), 1);
    // Layout vertices are looked up by the model's task, not by its wrapper.
    EXPECT_TRUE(canvas()->isVertexViewInPlace(*canvas()->graphLayout()->vertexLayoutForVertex(first->task())));

    // A pass that begins during an animation completes it at once.
    facade->deleteObject(second);
    ASSERT_TRUE(facade->commitChanges());
    // Stops pumping as soon as the animation has begun, so that the next layout pass falls inside
    // it.
    ASSERT_TRUE(Platform::RunLoop::main()->runUntil([&] { return canvas()->isAnimatingRelayout(); }, 20));
    canvas()->layoutSubtreeIfNeeded();
    // Without this mark the view would count as laid out and the second call would have nothing to
    // do.
    canvas()->setNeedsLayout(true);
    canvas()->layoutSubtreeIfNeeded();
    EXPECT_FALSE(canvas()->isAnimatingRelayout());
    // Completing the animation early must give back its count too, or the canvas would seem to be
    // changing for good.
    EXPECT_EQ(canvas()->changingLayout(), 0);
    ASSERT_TRUE(settled(1));

    // Emptying the list shows the placeholder again.
    facade->deleteObject(first);
    ASSERT_TRUE(facade->commitChanges());
    ASSERT_TRUE(settled(0));
    EXPECT_NE(canvas()->placeholderView(), nullptr);
}

TEST_F(GraphTab, AClickSelectsACardAndDeleteDeletesItOnceConfirmed)
{
    auto tasks = SampleGraph::makeSampleGraph(facade.get(), home);
    show(home);
    ASSERT_TRUE(settled(tasks.size()));
    // The click below is aimed by the card's bounds, so the views must have their final frames
    // first.
    window->contentView()->layoutSubtreeIfNeeded();
    TaskWrapper* cake = tasks.at("Order the cake");
    GenericGraphVertexView* card = cardOf(cake);
    ASSERT_NE(card, nullptr);
    KitTest::click(card, {card->bounds().midX() + 60, card->bounds().midY()});
    EXPECT_EQ(canvas()->selectedObject(), cake);
    EXPECT_EQ(card->state(), GenericGraphVertexView::State::selected);

    // Sent to the window rather than to the card, so the key takes the route of a user's key
    // press.
    KitTest::keyClick(window.get(), Qt::Key_Backspace);
    // Exactly one sheet is open, and the deletion is checked only once it has been answered.
    ASSERT_EQ(alerts.openSheets(), 1u);
    alerts.answer(Kit::AlertFirstButtonReturn);
    EXPECT_TRUE(cake->isDeleted());
    ASSERT_TRUE(settled(tasks.size() - 1));
    EXPECT_EQ(card->superview(), nullptr);
    // The selection must not keep pointing at a task that is gone.
    EXPECT_EQ(canvas()->selectedObject(), nullptr);

    // A link: Delete removes the link and keeps its tasks.
    TaskWrapper* venue = tasks.at("Book the venue");
    TaskWrapper* band = tasks.at("Hire a band");
    ZFoundation::ObjPtr<EdgeWrapper> link;
    // Finds the link by the task it leads to. The wrapper is kept in an owning pointer, since it
    // is used after the loop and after its deletion.
    for (const auto& edge : canvas()->graphLayout()->allEdges())
        if (auto wrapper = canvas()->edgeOfEdgeLayout(*edge); wrapper && wrapper->to() == band)
            link = wrapper;
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(canvas()->select(link.get()));
    // Called directly this time, since the key's route is covered by the card above.
    controller->deleteSelection();
    ASSERT_EQ(alerts.openSheets(), 1u);
    alerts.answer(Kit::AlertFirstButtonReturn);
    EXPECT_TRUE(link->isDeleted());
    EXPECT_FALSE(venue->isDeleted());
    EXPECT_FALSE(band->isDeleted());
    // Both deletions have run to their end, with no action left waiting.
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
}

TEST_F(GraphTab, MenuItemsFollowTheSelection)
{
    auto tasks = SampleGraph::makeSampleGraph(facade.get(), home);
    show(home);
    ASSERT_TRUE(settled(tasks.size()));
    TaskWrapper* done = tasks.at("Water the plants");
    // Gives the table its complete task; the other tasks it selects stay as the sample graph made
    // them.
    done->setComplete(true);
    ASSERT_TRUE(facade->commitChanges());
    TaskWrapper* open = tasks.at("Draft the report");
    ZFoundation::ObjPtr<EdgeWrapper> link;
    for (const auto& edge : canvas()->graphLayout()->allEdges())
        if (auto wrapper = canvas()->edgeOfEdgeLayout(*edge); wrapper && wrapper->from() == open)
            link = wrapper;
    ASSERT_NE(link, nullptr);

    struct Row {
        Kit::Selector action;
        // Enabled with nothing, an open task, a complete task, a link selected.
        bool enabled[4];
        // The titles, by the same selections ("" for no title set).
        const char* titles[4];
    };
    // Columns go by selection: for the completion row, column 2 is the complete task, so the item
    // is enabled and reads as marking incomplete, while the other three columns keep the title for
    // marking complete.
    const std::vector<Row> rows = {
        {ActionSelectors::deleteSelection(), {false, true, true, true}, {"", "", "", ""}},
        {ActionSelectors::edit(),
         {false, true, true, false},
         {"MenuItemEdit", "MenuItemEditTask", "MenuItemEditTask", "MenuItemEdit"}},
        {ActionSelectors::duplicate(),
         {false, true, true, false},
         {"MenuItemDuplicate", "MenuItemDuplicate", "MenuItemDuplicate", "MenuItemDuplicate"}},
        {ActionSelectors::toggleCompletionFromMenu(),
         {false, true, true, false},
         {"MenuItemMarkAsComplete", "MenuItemMarkAsComplete", "MenuItemMarkAsIncomplete", "MenuItemMarkAsComplete"}},
        {ActionSelectors::addTaskThatEnables(),
         {false, true, true, false},
         {"MenuItemAddTaskThatEnablesSelectedTask", "MenuItemAddTaskThatEnablesSelectedTask",
          "MenuItemAddTaskThatEnablesSelectedTask", "MenuItemAddTaskThatEnablesSelectedTask"}},
    };
    // Must keep the order of the table's columns, as one index is used for both.
    ModelObjectWrapper* selections[4] = {nullptr, open, done, link.get()};
    for (int s = 0; s < 4; ++s) {
        canvas()->setSelectedObject(selections[s]);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(s) + " " + std::string(row.action.name()));
            // A new item for each check, so that a title set by an earlier validation cannot make
            // a later one pass.
            auto item = ZFoundation::adopt(new Kit::MenuItem(u"", row.action, u""));
            EXPECT_EQ(controller->validateMenuItem(item.get()), row.enabled[s]);
            const std::string expected = row.titles[s];
            // An empty entry means that validation leaves the title as empty as it was made; the
            // others are keys, compared after localization.
            EXPECT_EQ(ActionTest::utf8(item->title()),
                      expected.empty() ? std::string() : ActionTest::utf8(ActionSupport::localized(row.titles[s])));
        }
    }
    canvas()->setSelectedObject(done);
    auto item = ZFoundation::adopt(new Kit::MenuItem(u"", ActionSelectors::toggleCompletionFromMenu(), u""));
    controller->validateMenuItem(item.get());
    // The identifier holds the untranslated key, so it can be checked whatever the language.
    EXPECT_EQ(item->identifier(), "MenuItemMarkAsIncomplete");
}

TEST_F(GraphTab, ALayoutOverTwoSecondsShowsTheIndicatorUntilItEnds)
{
    auto* indicator = dynamic_cast<GraphActivityIndicator*>(canvas()->activityIndicator());
    // A canvas with another kind of indicator would stop the test here, before it is asked whether
    // it spins.
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isHidden());
    // Enough tasks that the run is still going when the clock jumps 2 s.
    for (int i = 0; i < 400; ++i)
        task(home, ("Task " + std::to_string(i)).c_str());
    ASSERT_TRUE(facade->commitChanges());
    {
        // The virtual clock lives only in this block. The list is shown inside it, so the
        // indicator's delay is counted on this clock.
        QuilloryTest::VirtualMainLoop time;
        show(home);
        // Stops 0.1 seconds short of the delay; the next step of 0.2 ends 0.1 seconds past it.
        time.run(GraphView::activityIndicatorDelay - 0.1);
        EXPECT_TRUE(indicator->isHidden());
        time.run(0.2);
        EXPECT_FALSE(indicator->isHidden());
        EXPECT_TRUE(indicator->isSpinning());
    }
    // Back on the real loop, where the long layout is given the time to finish.
    ASSERT_TRUE(settled(400));
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_FALSE(indicator->isSpinning());

    // A quick run never shows it.
    task(home, "One more");
    ASSERT_TRUE(facade->commitChanges());
    ASSERT_TRUE(settled(401));
    QuilloryTest::VirtualMainLoop time;
    // Longer than the delay, so a timer left over from the run that has ended would show the
    // indicator here.
    time.run(3);
    EXPECT_TRUE(indicator->isHidden());
}

TEST_F(GraphTab, HoverEscapeAndADoubleClickOnEmptyCanvas)
{
    auto tasks = SampleGraph::makeSampleGraph(facade.get(), home);
    show(home);
    ASSERT_TRUE(settled(tasks.size()));
    window->contentView()->layoutSubtreeIfNeeded();

    // The pointer over a link highlights it; over nothing, nothing.
    auto venue = canvas()->graphLayout()->vertexLayoutForVertex(tasks.at("Book the venue")->task());
    auto link = venue->connectedEdges().front();
    // A link's path has its own coordinates: the parent offset and then the group's origin lead to
    // the canvas. A point (12, 30) with offset (100, 0) and origin (20, 40) lies at (132, 70).
    const Kit::Point origin = link->group()->origin();
    const Kit::Size offset = link->parentOffset();
    // The middle of the curve itself is used, since the centre of its bounding box may lie off a
    // bent link.
    Kit::Point middle = zx_pointAtPosition(*link->path(), 0.5);
    middle = {middle.x + offset.width + origin.x, middle.y + offset.height + origin.y};
    // Starts from an empty place, so that the next move is one onto the link.
    KitTest::movePointerTo(canvas(), {5, 5});
    KitTest::movePointerTo(canvas(), middle);
    EXPECT_EQ(canvas()->highlightedEdge(), link.get());
    KitTest::movePointerTo(canvas(), {5, 5});
    EXPECT_EQ(canvas()->highlightedEdge(), nullptr);

    // A click on the link selects it; Escape clears the selection.
    KitTest::click(canvas(), middle);
    EXPECT_NE(canvas()->selectedEdge(), nullptr);
    KitTest::keyClick(window.get(), Qt::Key_Escape);
    // Checks the selected object rather than the edge alone, so nothing else may have been
    // selected in its stead.
    EXPECT_EQ(canvas()->selectedObject(), nullptr);

    // A double click on empty canvas adds a task to the shown list.
    QTest::mouseDClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {}, KitTest::qtPoint(canvas(), {5, 5}));
    // The new task is noticed by its card: the canvas must settle with one more than before.
    ASSERT_TRUE(settled(tasks.size() + 1));
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
}

TEST_F(GraphTab, AnInvertedLinkAnimatesThenPointsTheOtherWay)
{
    auto tasks = SampleGraph::makeSampleGraph(facade.get(), home);
    show(home);
    ASSERT_TRUE(settled(tasks.size()));
    TaskWrapper* from = tasks.at("Sand the fence");
    TaskWrapper* to = tasks.at("Paint the fence");
    ZFoundation::ObjPtr<EdgeWrapper> link;
    // Picks the link by the task it starts from, which is the end the inversion will change.
    for (const auto& edge : canvas()->graphLayout()->allEdges())
        if (auto wrapper = canvas()->edgeOfEdgeLayout(*edge); wrapper && wrapper->from() == from)
            link = wrapper;
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(canvas()->select(link.get()));
    // The button sits on the middle of the curve, turned along it.
    ZXButton* button = canvas()->invertEdgeButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->superview(), canvas());
    EXPECT_FALSE(button->isHidden());
    // Found through the model's edge, so that the expected position comes from the same layout the
    // button was placed by.
    auto edge = canvas()->graphLayout()->edgeLayoutForIEdge(link->edge());
    Kit::Point middle = zx_pointAtPosition(*edge->path(), 0.5);
    middle = {middle.x + edge->parentOffset().width + edge->group()->origin().x,
              middle.y + edge->parentOffset().height + edge->group()->origin().y};
    // A square of 16 centred on the curve's middle: for a middle at (132, 70) the frame starts at
    // (124, 62).
    EXPECT_EQ(button->frame(), (Kit::Rect{middle.x - 8, middle.y - 8, 16, 16}));
    // The angle along the path is in radians and the button's in degrees; the factor is 180
    // divided by pi.
    EXPECT_DOUBLE_EQ(button->iconRotationAngle(), zx_angleAtPosition(*edge->path(), 0.5) * 57.29577951308232);
    EXPECT_EQ(button->accessibilityIdentifier(), u"ButtonInvertLink");
    auto item = ZFoundation::adopt(new Kit::MenuItem(u"", ActionSelectors::invertEdge(), u""));
    EXPECT_TRUE(canvas()->validateMenuItem(item.get()));

    // The button asks for the inversion; the work waits for the animation,
    // during which the button hides.
    canvas()->performAction(ActionSelectors::invertEdge(), button);
    // Right after the request the link still stands, because the model is changed only when the
    // animation is over.
    EXPECT_FALSE(link->isDeleted());
    EXPECT_TRUE(button->isHidden());
    // Inverting deletes this link, and a link the other way shows up in a later layout, so the old
    // wrapper serves only to tell when the work is done.
    ASSERT_TRUE(Platform::RunLoop::main()->runUntil([&] { return link->isDeleted(); }, 5));
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
    EXPECT_EQ(button->superview(), nullptr); // the selected link is gone
    canvas()->setSelectedObject(from);
    // With a task selected in place of a link there is nothing to invert, so the same item is now
    // refused.
    EXPECT_FALSE(canvas()->validateMenuItem(item.get()));
    // The next layout shows the link the other way round.
    auto reversed = [&] {
        // Both ends are compared, as another link could start from the same task.
        for (const auto& edge : canvas()->graphLayout()->allEdges())
            if (auto wrapper = canvas()->edgeOfEdgeLayout(*edge); wrapper && wrapper->from() == to && wrapper->to() == from)
                return true;
        return false;
    };
    // The model has changed by now but the layout follows later, so the new direction is waited
    // for.
    EXPECT_TRUE(Platform::RunLoop::main()->runUntil(reversed, 20));
}

TEST_F(GraphTab, ASecondaryPressSelectsWhatItHitsAndOffersItsMenu)
{
    auto tasks = SampleGraph::makeSampleGraph(facade.get(), home);
    show(home);
    ASSERT_TRUE(settled(tasks.size()));
    window->contentView()->layoutSubtreeIfNeeded();
    TaskWrapper* cake = tasks.at("Order the cake");
    // The settled layout above is what gives the card a frame; without one this would read an
    // empty optional.
    const Kit::Rect card = *canvas()->vertexViewFrame(cake);
    auto press = [&](Kit::Point p) {
        // The point is given in canvas coordinates and turned into the window's, which a mouse
        // event carries.
        return Kit::Event::mouseEvent(Kit::EventType::RightMouseDown, canvas()->convertPointToView(p, nullptr), 0, 0,
                                      window.get(), 1, 1);
    };
    // Asks for the menu directly and opens nothing, so the test does not have to close one.
    ZFoundation::ObjPtr<Kit::Menu> menu = canvas()->menuForEvent(press({card.midX() + 60, card.midY()}));
    EXPECT_EQ(canvas()->selectedObject(), cake);
    // The same menu object as the provider's is expected, not just one with the same items.
    EXPECT_EQ(menu.get(), ContextualMenuProvider::menuFor(cake));
    menu = canvas()->menuForEvent(press({5, 5}));
    EXPECT_EQ(menu.get(), ContextualMenuProvider::emptyCanvasMenu());
    EXPECT_EQ(canvas()->selectedObject(), cake); // left as it was
}

// Notes what the graph reports and who registered.
class NotingSynchronizer : public SelectionSynchronizer {
public:
    // Keeps the observers in the order they registered, so a second registration would show as an
    // extra entry.
    void registerObserver(SelectionObserver* observer) override { registered.push_back(observer); }
    void unregisterObserver(SelectionObserver* observer) override { std::erase(registered, observer); }
    void selectionDidChange(ModelObjectWrapper* object, SelectionObserver* sender) override
    {
        // Object and sender are added together, so the entries at one index of both vectors belong
        // to the same report.
        reports.push_back(object);
        senders.push_back(sender);
    }
    void selectionDidClear(SelectionObserver* sender) override
    {
        // A cleared selection is noted as a null object, which keeps selections and clearings in
        // one sequence.
        reports.push_back(nullptr);
        senders.push_back(sender);
    }
    std::vector<SelectionObserver*> registered;
    std::vector<const ModelObjectWrapper*> reports;
    std::vector<SelectionObserver*> senders;
};

TEST_F(GraphTab, TheSelectionIsKeptInStepWithTheOtherTab)
{
    auto tasks = SampleGraph::makeSampleGraph(facade.get(), home);
    NotingSynchronizer synchronizer;
    // Setting the synchronizer is what registers the controller, as the next check shows.
    controller->setSelectionSynchronizer(&synchronizer);
    EXPECT_EQ(synchronizer.registered, (std::vector<SelectionObserver*>{controller.get()}));
    show(home);
    ASSERT_TRUE(settled(tasks.size()));
    window->contentView()->layoutSubtreeIfNeeded();

    // A click in the graph is reported; a click on empty canvas clears.
    TaskWrapper* cake = tasks.at("Order the cake");
    GenericGraphVertexView* card = cardOf(cake);
    KitTest::click(card, {card->bounds().midX() + 60, card->bounds().midY()});
    KitTest::click(canvas(), {5, 5});
    // Compares the whole sequence, so a click reported twice would fail as well as one that was
    // missed.
    EXPECT_EQ(synchronizer.reports, (std::vector<const ModelObjectWrapper*>{cake, nullptr}));
    EXPECT_EQ(synchronizer.senders.front(), controller.get());

    // The other tab's selection reaches the graph without coming back.
    TaskWrapper* band = tasks.at("Hire a band");
    // Plays the part of the other tab by calling the controller's observer method itself.
    controller->selectionDidChange(band);
    EXPECT_EQ(canvas()->selectedObject(), band);
    EXPECT_EQ(synchronizer.reports.size(), 3u); // the graph reports what it selected
    controller->selectionDidClear();
    EXPECT_EQ(canvas()->selectedObject(), nullptr);
    // Only something on the canvas can be revealed; the list whose graph is shown is not.
    EXPECT_FALSE(controller->reveal(home));
    EXPECT_TRUE(controller->reveal(band));
    // The synchronizer is a local and goes before the controller, so the controller must let go of
    // it first.
    controller->setSelectionSynchronizer(nullptr);
}

// The elements below `element` of a role, depth first.
void collect(QAccessibleInterface* element, QAccessible::Role role, std::vector<QAccessibleInterface*>& found)
{
    // A null element has no children to visit, so the caller need not check what Qt's query gave.
    for (int i = 0; element && i < element->childCount(); ++i) {
        QAccessibleInterface* child = element->child(i);
        if (!child)
            continue;
        if (child->role() == role)
            found.push_back(child);
        // Goes on below a child that matched too, so a group inside a group is also found.
        collect(child, role, found);
    }
}

TEST_F(GraphTab, AssistiveTechnologySeesTheCardsWithTitlesAndStates)
{
    auto tasks = SampleGraph::makeSampleGraph(facade.get(), home);
    // Completed before the list is shown, so that one check box is on and the states are not
    // alike.
    tasks.at("Hire a band")->setComplete(true);
    ASSERT_TRUE(facade->commitChanges());
    show(home);
    ASSERT_TRUE(settled(tasks.size()));
    window->contentView()->layoutSubtreeIfNeeded();

    std::vector<QAccessibleInterface*> groups;
    // Starts at the window's host, so the graph is found only if it can be reached from the top of
    // the tree, as a screen reader would have to.
    collect(QAccessible::queryAccessibleInterface(window->host()), QAccessible::Grouping, groups);
    QAccessibleInterface* graph = nullptr;
    for (QAccessibleInterface* group : groups)
        if (group->text(QAccessible::Name) == "Graph View")
            graph = group;
    ASSERT_NE(graph, nullptr);
    // Every card on the canvas, by its title, with its check box's state.
    std::map<std::string, bool> cards;
    for (int i = 0; i < graph->childCount(); ++i) {
        QAccessibleInterface* card = graph->child(i);
        std::vector<QAccessibleInterface*> boxes;
        collect(card, QAccessible::CheckBox, boxes);
        // A card is told from other groups by having exactly one check box below it. Two cards
        // with one title would share an entry, so this relies on the sample titles being
        // different.
        if (card->role() == QAccessible::Grouping && boxes.size() == 1)
            cards[card->text(QAccessible::Name).toStdString()] = boxes[0]->state().checked;
    }
    size_t attached = 0;
    // Counts only the cards that are on the canvas now; a task whose card is not attached is not
    // expected in the tree.
    for (const auto& [title, shown] : tasks)
        if (GenericGraphVertexView* view = cardOf(shown); view && view->superview() == canvas()) {
            ++attached;
            ASSERT_EQ(cards.count(title), 1u) << title;
            EXPECT_EQ(cards[title], shown->isComplete()) << title;
        }
    // Together with the lookups above, this shows that the tree holds no card beyond the attached
    // ones.
    EXPECT_EQ(cards.size(), attached);
    EXPECT_TRUE(cards.at("Hire a band"));
}

// Reuses the graph tab's fixture and adds the appearance as the parameter.
class GraphTabPicture : public GraphTab, public ::testing::WithParamInterface<Kit::Appearance> {};

TEST_P(GraphTabPicture, ASelectedTaskWithItsLinks)
{
    // Set before the list is shown, so that the cards are made in the appearance under test.
    KitTest::DesktopAppearance desktop(GetParam());
    auto tasks = SampleGraph::makeSampleGraph(facade.get(), home);
    show(home);
    ASSERT_TRUE(settled(tasks.size()));
    canvas()->setSelectedObject(tasks.at("Book the venue"));
    // The selection may ask for a new layout, which has to be done before drawing.
    window->contentView()->layoutSubtreeIfNeeded();
    QImage image = Kit::renderView(controller->view(), 1);
    EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/graph-tab-") + KitTest::appearanceName(GetParam())));
    // The selected card's outline has the selection colour.
    GenericGraphVertexView* card = cardOf(tasks.at("Book the venue"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->state(), GenericGraphVertexView::State::selected);

    // A selected link with its invert-link button.
    for (const auto& edge : canvas()->graphLayout()->allEdges())
        if (auto wrapper = canvas()->edgeOfEdgeLayout(*edge); wrapper && wrapper->from() == tasks.at("Sand the fence"))
            canvas()->select(wrapper.get());
    // The loop above selects nothing if the link is missing, so this stops a picture without the
    // selected link from being saved.
    ASSERT_NE(canvas()->selectedEdge(), nullptr);
    window->contentView()->layoutSubtreeIfNeeded();
    // Drawn at twice the scale of the first picture, which gives the small invert button more
    // pixels.
    EXPECT_TRUE(KitTest::savePicture(Kit::renderView(controller->view(), 2),
                                     std::string("pictures/graph-tab-link-") + KitTest::appearanceName(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Appearances, GraphTabPicture, ::testing::Values(Kit::Appearance::Light, Kit::Appearance::Dark),
                         [](const ::testing::TestParamInfo<Kit::Appearance>& info) {
                             return std::string(KitTest::appearanceName(info.param));
                         });

} // namespace
