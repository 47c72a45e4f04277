// The sidebar over a real database in a shown window: its sections and
// selection as lists and tags come and go, the badges, the items' colours
// in each state, and renaming with real pointer and key events.

#include "support/AppShellSupport.h"

#include "Components/MainWindow/AppDelegate.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/SidebarConstants.h"
#include "Components/Sidebar/SidebarViewController.h"
#include "Components/Sidebar/SupplementaryViews/SidebarMaskView.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/SpinnerLabel/SpinnerLabel.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Kit/ImageView.h"
#include "Platform/Kit/TextField.h"
#include "support/EditorTestSupport.h"

#include <QColor>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Keeps every selection it is told of, repeats included, so the size counts the calls and the last
// entry is the latest. The pointers are borrowed and compared by address.
class SelectionRecorder : public SidebarViewControllerDelegate {
public:
    std::vector<SidebarStructureNode*> selected;
    void sidebarViewControllerDidSelect(Kit::ViewController&, SidebarStructureNode* node) override
    {
        selected.push_back(node);
    }
};

std::vector<std::string> sectionIdentifiers(const SidebarViewController& sidebar)
{
    std::vector<std::string> ids;
    for (auto& section : sidebar.sections())
        ids.push_back(section->identifier);
    return ids;
}

// The section is an index into sections() and is not checked, so it must exist. The titles come in
// display order.
std::vector<std::u16string> titles(const SidebarViewController& sidebar, size_t section)
{
    std::vector<std::u16string> out;
    for (auto& node : sidebar.sections()[section]->items)
        out.push_back(node->title());
    return out;
}

// Each test starts with the lists Tasks, Inbox and Work, in that order, and with a sidebar already
// loaded in a shown window. The recorder has heard one selection by then, so the tests count from
// one.
class SidebarViewControllerTest : public AppShellTest::FreshUserFixture {
protected:
    void SetUp() override
    {
        FreshUserFixture::SetUp();
        // A new database starts with the list "Tasks".
        ASSERT_TRUE(model.init());
        inbox = model.createNewList();
        inbox->setTitle(u"Inbox");
        work = model.createNewList();
        work->setTitle(u"Work");
        // Committed before the sidebar gets the database, so its first load finds these lists
        // without having to wait for notifications.
        ASSERT_TRUE(model.commitChanges());

        window = KitTest::shownWindow({100, 100, 240, 700});
        sidebar = adopt(new SidebarViewController());
        // Must come before setDatabase(), or the recorder would miss the first selection, which is
        // made while loading.
        sidebar->setDelegate(&recorder);
        sidebar->view()->setFrame(window->contentView()->bounds());
        window->contentView()->addSubview(sidebar->view());
        sidebar->setDatabase(&model);
        window->layoutIfNeeded();
        // Lets pending events run, so a test does not start in the middle of the first layout.
        KitTest::settle();
    }
    void TearDown() override
    {
        // This needs a sidebar to be there, so a test that destroys its own has to put another in
        // its place. The view leaves the window before either of them goes.
        sidebar->view()->removeFromSuperview();
        sidebar.reset();
        window->orderOut();
        FreshUserFixture::TearDown();
    }

    // What the application delegate posts once a commit's notifications are delivered.
    void drainNotifications()
    {
        Platform::NotificationCenter::defaultCenter().post(AppDelegate::UpdateUserInterfaceNotification,
                                                           Kit::Application::shared());
        window->layoutIfNeeded();
    }

    // A click, then a double click, as a user selects and opens an item:
    // each where the item stands once it has stopped moving (a loaded
    // machine leaves an earlier change's layout still running).
    void doubleClick(SidebarCollectionViewItem* item)
    {
        QTest::mouseClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {}, restingCentre(item));
        QTest::mouseDClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {}, restingCentre(item));
        KitTest::settle();
    }

    // The item's centre once two looks 50 ms apart agree, within 2 s.
    QPoint restingCentre(SidebarCollectionViewItem* item)
    {
        QPoint at = KitTest::qtCenter(item->view());
        // 40 looks at 50 ms make the 2 s. If the item is still moving after that, the last
        // position seen is returned and the click goes there.
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(50);
            QPoint now = KitTest::qtCenter(item->view());
            if (now == at)
                break;
            at = now;
        }
        return at;
    }

    // Finds an item by the title its node has now, so after a rename it must be asked for by the
    // new one. It searches the visible items alone and returns null when none matches. Look an
    // item up again after a change, since a reload can replace the views.
    SidebarCollectionViewItem* itemOf(const std::u16string& title)
    {
        for (Kit::CollectionViewItem* item : sidebar->collectionView()->visibleItems()) {
            // Unchecked, so it holds only as long as the sidebar's collection view makes no other
            // kind of item.
            auto* sidebarItem = static_cast<SidebarCollectionViewItem*>(item);
            if (sidebarItem->node() && sidebarItem->node()->title() == title)
                return sidebarItem;
        }
        return nullptr;
    }

    // Declared before the window and the sidebar, so it is destroyed after them.
    MainDataProvider model;
    ListWrapper* inbox = nullptr;
    ListWrapper* work = nullptr;
    ObjPtr<Kit::Window> window;
    ObjPtr<SidebarViewController> sidebar;
    SelectionRecorder recorder;
};

} // namespace

TEST_F(SidebarViewControllerTest, ThreeSectionsListsFirstWithActualSelectedAndTheDelegateToldOnce)
{
    EXPECT_EQ(sectionIdentifiers(*sidebar), (std::vector<std::string>{"lists", "overview", "smart"}));
    // "Tasks" comes with the new database; the other two follow in the order they were made.
    EXPECT_EQ(titles(*sidebar, 0), (std::vector<std::u16string>{u"Tasks", u"Inbox", u"Work"}));
    EXPECT_EQ(titles(*sidebar, 1), (std::vector<std::u16string>{u"Actual"}));
    EXPECT_EQ(titles(*sidebar, 2), (std::vector<std::u16string>{u"Today", u"Upcoming", u"Anytime"}));
    ASSERT_NE(sidebar->actualNode(), nullptr);
    EXPECT_EQ(sidebar->selectedNode(), sidebar->actualNode());
    // Loading must select Actual once and say so once, not again for each section that is filled
    // in.
    ASSERT_EQ(recorder.selected.size(), 1u);
    EXPECT_EQ(recorder.selected[0], sidebar->actualNode());
    EXPECT_EQ(sidebar->view()->accessibilityIdentifier(), u"SidebarRootView");
    EXPECT_EQ(sidebar->collectionView()->accessibilityIdentifier(), u"AccessibilitySidebarIdentifier");
    EXPECT_EQ(sidebar->collectionView()->accessibilityLabel(), u"Lists");
    EXPECT_EQ(sidebar->topInset(), SidebarConstants::topInset);
    EXPECT_EQ(sidebar->bottomInset(), 22);
    // The search field sits just above the list, 32 points up.
    EXPECT_EQ(sidebar->searchFieldContainerView()->frame().minY(), 78 - 32);
}

TEST_F(SidebarViewControllerTest, TheFirstTagAddsTheTagsSectionInOneBatchAfterTheCommitsNotifications)
{
    // The address of this view is kept to tell a batch update from a reload further down.
    SidebarCollectionViewItem* actual = itemOf(u"Actual");
    ASSERT_TRUE(actual);
    TagWrapper* tag = model.createNewTag();
    tag->setTitle(u"Errands");
    ASSERT_TRUE(model.commitChanges());
    // A second commit before any draining: the new tag and the new list must both arrive with the
    // single drain below.
    ListWrapper* home = model.createNewList();
    home->setTitle(u"Home");
    ASSERT_TRUE(model.commitChanges());
    // Nothing moves until the notifications have drained.
    EXPECT_TRUE(sidebar->isWaitingForNotifications());
    EXPECT_EQ(sidebar->sections().size(), 3u);

    drainNotifications();
    EXPECT_FALSE(sidebar->isWaitingForNotifications());
    // With no tags there is no such section. The first tag adds it at the end, which leaves the
    // indexes of the other three as they were.
    EXPECT_EQ(sectionIdentifiers(*sidebar), (std::vector<std::string>{"lists", "overview", "smart", "tags"}));
    EXPECT_EQ(titles(*sidebar, 0), (std::vector<std::u16string>{u"Tasks", u"Inbox", u"Work", u"Home"}));
    EXPECT_EQ(titles(*sidebar, 3), (std::vector<std::u16string>{u"Errands"}));
    EXPECT_EQ(sidebar->collectionView()->numberOfSections(), 4);
    // A batch keeps the item views on screen; a reload would have made new ones.
    EXPECT_EQ(itemOf(u"Actual"), actual);
    EXPECT_EQ(sidebar->selectedNode(), sidebar->actualNode());
    // Still the one call from loading. An update that keeps the selection must not report it
    // again.
    EXPECT_EQ(recorder.selected.size(), 1u);
}

TEST_F(SidebarViewControllerTest, ARenamedListReloadsAtOnceAndStaysSelectedWithoutTellingTheDelegate)
{
    ASSERT_TRUE(sidebar->selectItem(work));
    // One call from loading and one for Work.
    ASSERT_EQ(recorder.selected.size(), 2u);
    SidebarStructureNode* node = sidebar->selectedNode();
    ASSERT_TRUE(dynamic_cast<ListContainerNode*>(node));
    // selectItem() also moves the keyboard focus to the list of items.
    EXPECT_EQ(window->firstResponder(), sidebar->collectionView());

    work->setTitle(u"Office");
    ASSERT_TRUE(model.commitChanges());
    // Shown at once, before the commit's notifications have drained.
    EXPECT_EQ(titles(*sidebar, 0), (std::vector<std::u16string>{u"Tasks", u"Inbox", u"Office"}));
    ASSERT_TRUE(itemOf(u"Office"));
    // The same node object stays in use, because it reads its title from the list. A new node
    // would lose the selection or report it a second time.
    EXPECT_EQ(sidebar->selectedNode(), node);
    drainNotifications();
    EXPECT_EQ(sidebar->selectedNode(), node);
    EXPECT_EQ(recorder.selected.size(), 2u);
}

TEST_F(SidebarViewControllerTest, DeletingTheSelectedListSelectsActualAndTellsTheDelegate)
{
    ASSERT_TRUE(sidebar->selectItem(work));
    model.deleteObject(work);
    ASSERT_TRUE(model.commitChanges());
    // The list's item goes only now, and since it was the selected one, the selection must land
    // somewhere that still exists.
    drainNotifications();
    EXPECT_EQ(titles(*sidebar, 0), (std::vector<std::u16string>{u"Tasks", u"Inbox"}));
    EXPECT_EQ(sidebar->selectedNode(), sidebar->actualNode());
    // Three calls: Actual on loading, Work, then Actual again as the fallback.
    ASSERT_EQ(recorder.selected.size(), 3u);
    EXPECT_EQ(recorder.selected.back(), sidebar->actualNode());
}

TEST_F(SidebarViewControllerTest, SelectingObjectsWithoutAnItemChangesNothing)
{
    TaskWrapper* task = model.createNewTaskInList(work);
    // Never committed, so the sidebar has no item for it. The task above has none because tasks
    // are not shown in the sidebar.
    TagWrapper* unsaved = model.createNewTag();
    EXPECT_FALSE(sidebar->selectItem(task));
    EXPECT_FALSE(sidebar->selectItem(unsaved));
    EXPECT_EQ(sidebar->selectedNode(), sidebar->actualNode());
    // A failed selection returns false and leaves the old one in place, with no call to the
    // delegate.
    EXPECT_EQ(recorder.selected.size(), 1u);
    sidebar->selectListItemIfPresent(inbox);
    EXPECT_EQ(recorder.selected.size(), 2u);
    // Unlike selectItem(), this way of selecting leaves the keyboard focus where it was.
    EXPECT_NE(window->firstResponder(), sidebar->collectionView());
    sidebar->selectActualItem();
    EXPECT_EQ(sidebar->selectedNode(), sidebar->actualNode());
    EXPECT_EQ(recorder.selected.size(), 3u);
}

TEST_F(SidebarViewControllerTest, TheBadgeRollsOnlyWhenItsContainersCountChangesFromOneNonZeroCountToAnother)
{
    // The list starts without tasks, and a count of zero hides the badge instead of showing a 0.
    SidebarCollectionViewItem* item = itemOf(u"Work");
    ASSERT_TRUE(item);
    SpinnerLabel* badge = item->badgeLabel();
    EXPECT_TRUE(badge->isHidden());

    struct Step {
        int add;
        int64_t shown;
        bool rolls;
    };
    std::vector<TaskWrapper*> tasks;
    // The count goes 0, 1, 2, 0. From 0 to 1 the badge appears and has nothing to roll from, from
    // 1 to 2 it rolls, and down to 0 it hides without rolling. A negative step deletes all tasks
    // made so far, whatever its size.
    for (Step step : {Step{1, 1, false}, Step{1, 2, true}, Step{-2, 0, false}}) {
        if (step.add > 0)
            for (int i = 0; i < step.add; ++i)
                tasks.push_back(model.createNewTaskInList(work));
        else
            for (; !tasks.empty(); tasks.pop_back())
                model.deleteObject(tasks.back());
        ASSERT_TRUE(model.commitChanges());
        drainNotifications();
        // Looked up again on each step, since the update may have given the list another view.
        item = itemOf(u"Work");
        ASSERT_TRUE(item);
        badge = item->badgeLabel();
        EXPECT_EQ(badge->value(), step.shown) << step.add;
        EXPECT_EQ(badge->isHidden(), step.shown == 0) << step.add;
        EXPECT_EQ(badge->animation() != nullptr, step.rolls) << step.add;
    }
    // The same count set by a node change jumps.
    model.createNewTaskInList(inbox);
    model.createNewTaskInList(inbox);
    ASSERT_TRUE(model.commitChanges());
    drainNotifications();
    item = itemOf(u"Work");
    SidebarStructureNode* inboxNode = itemOf(u"Inbox")->node();
    // Holds on to the node for the rest of the test, as the pointer taken from the item is only
    // borrowed.
    ObjPtr<SidebarStructureNode> keep(inboxNode);
    // An item can be handed another node, as when a view is reused. The badge must then take the
    // new node's count of 2 straight away, because rolling would suggest that one list's count had
    // changed.
    item->setNode(inboxNode);
    EXPECT_EQ(item->badgeLabel()->value(), 2);
    EXPECT_EQ(item->badgeLabel()->animation(), nullptr);
}

TEST_F(SidebarViewControllerTest, ItemBackgroundAndTitleColoursFollowSelectionFocusAndDropTarget)
{
    using H = Kit::CollectionViewItemHighlightState;
    using C = SidebarConstants;
    // Somewhere other than the sidebar for the focus to go, for the rows with focus 1 and 0.
    auto other = adopt(new Kit::View({0, 0, 10, 10}));
    window->contentView()->addSubview(other.get());
    struct Case {
        const char* name;
        bool selected;
        H highlight;
        int focus; // 0 none, 1 another view, 2 the sidebar
        bool fill;
        bool stroke;
        Kit::Color fillColor;
        Kit::Color titleColor;
    };
    const Kit::Color none(0, 0, 0, 0);
    // The selection decides the fill and the focus its shade. The drop target's stroke appears on
    // unselected items alone; a selected one keeps its plain fill. In an inactive application the
    // title takes the inactive colour, selected or not.
    const Case cases[] = {
        {"plain", false, H::None, 2, false, false, none, C::itemTextColor()},
        {"drop target", false, H::AsDropTarget, 2, false, true, none, C::itemTextColor()},
        {"selected, focused", true, H::None, 2, true, false, C::selectionColor(), C::itemTextSelectedColor()},
        {"selected drop target", true, H::AsDropTarget, 2, true, false, C::selectionColor(),
         C::itemTextSelectedColor()},
        {"selected, focus elsewhere", true, H::None, 1, true, false, C::selectionInactiveColor(),
         C::itemTextSelectedColor()},
        {"selected, inactive", true, H::None, 0, true, false, C::selectionBackgroundColor(),
         C::itemTextInactiveColor()},
        {"plain, inactive", false, H::None, 0, false, false, none, C::itemTextInactiveColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Focus 0 stands for an inactive application, so the first responder does not matter there
        // and is simply the other view.
        Kit::Application::shared()->setActive(c.focus != 0);
        window->makeFirstResponder(c.focus == 2 ? static_cast<Kit::Responder*>(sidebar->collectionView())
                                                : other.get());
        // Index path 0, 2 is Work, the third list, and 1, 0 is Actual. The rows for an unselected
        // item thus have the selection elsewhere instead of having none.
        sidebar->collectionView()->selectItemsAtIndexPaths(c.selected ? std::set<Kit::IndexPath>{{0, 2}}
                                                                      : std::set<Kit::IndexPath>{{1, 0}},
                                                           Kit::CollectionViewScrollPosition::None);
        // Set once more after the selection, so the row's focus holds whatever selecting may have
        // done to it.
        window->makeFirstResponder(c.focus == 2 ? static_cast<Kit::Responder*>(sidebar->collectionView())
                                                : other.get());
        SidebarCollectionViewItem* item = itemOf(u"Work");
        ASSERT_TRUE(item);
        item->setHighlightState(c.highlight);
        // Brings the colours up to date now, so the checks need not wait for the next pass of the
        // event loop.
        item->validateAppearance();
        BackgroundView* background = item->backgroundView();
        EXPECT_EQ(background->hasFill(), c.fill);
        EXPECT_EQ(background->hasStroke(), c.stroke);
        // In rows without a fill the colour in the table is a mere filler and is not compared.
        if (c.fill)
            EXPECT_EQ(background->fillColor().rgba(), c.fillColor.rgba());
        if (c.stroke) {
            EXPECT_EQ(background->strokeWidth(), 3);
            EXPECT_EQ(background->strokeColor().rgba(), C::selectionColor().rgba());
        }
        EXPECT_EQ(background->cornerRadius(), 4);
        EXPECT_EQ(item->titleLabel()->textColor().rgba(), c.titleColor.rgba());
        // The icon is drawn in the title's colour: its most opaque pixel.
        Kit::Image* icon = item->imageView()->image();
        // Needed before back() below, which is undefined on an empty list.
        ASSERT_TRUE(icon && !icon->bitmaps().empty());
        const QImage& bitmap = icon->bitmaps().back();
        // Starts fully transparent, so the first pixel with any alpha replaces it. Faint edge
        // pixels lose colour precision to rounding, which is why the densest one is compared, and
        // within 2 steps a channel.
        QColor densest(0, 0, 0, 0);
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (QColor pixel = bitmap.pixelColor(x, y); pixel.alpha() > densest.alpha())
                    densest = pixel;
        QColor expected = c.titleColor.qColor();
        EXPECT_NEAR(densest.red(), expected.red(), 2);
        EXPECT_NEAR(densest.green(), expected.green(), 2);
        EXPECT_NEAR(densest.blue(), expected.blue(), 2);
        // Clears the highlight so that the next row does not start out as a drop target.
        item->setHighlightState(H::None);
    }
    // The application object is shared by all tests in the process, so the inactive state of the
    // last rows must not leak out.
    Kit::Application::shared()->setActive(true);
}

TEST_F(SidebarViewControllerTest, FullScreenOfTheSidebarsOwnWindowOnlyMovesTheInsets)
{
    auto elsewhere = KitTest::shownWindow({400, 100, 200, 200});
    // The notification carries the window it is about. This one names a window the sidebar is not
    // in, so the inset must stay at 78.
    Platform::NotificationCenter::defaultCenter().post(Kit::WindowDidEnterFullScreenNotification, elsewhere.get());
    EXPECT_EQ(sidebar->topInset(), 78);
    Platform::NotificationCenter::defaultCenter().post(Kit::WindowDidEnterFullScreenNotification, window.get());
    // Full screen takes 25 points off the top: 78 becomes 53. The mask shifts by the same -25, or
    // its fade would no longer line up with the content.
    EXPECT_EQ(sidebar->topInset(), 53);
    EXPECT_EQ(sidebar->maskView()->topInsetShift(), -25);
    Platform::NotificationCenter::defaultCenter().post(Kit::WindowDidExitFullScreenNotification, window.get());
    EXPECT_EQ(sidebar->topInset(), 78);
    // Leaving full screen brings back the starting values exactly, so the shift is not added up
    // over several rounds.
    EXPECT_EQ(sidebar->maskView()->topInsetShift(), 0);
    EXPECT_EQ(sidebar->bottomInset(), 22);
    elsewhere->orderOut();
}

TEST_F(SidebarViewControllerTest, ASyncStateChangeShowsTheBottomFadeAgainAndNothingElse)
{
    SyncController* sync = model.syncController();
    ASSERT_TRUE(sync);
    // Switched off by hand first, so that finding it on afterwards can only come from the state
    // change.
    sidebar->maskView()->setShowBottomGradient(false);
    // A copy, taken so that the sections can be compared with what they were before the post.
    auto sections = sidebar->sections();
    sync->postStateChange();
    EXPECT_TRUE(sidebar->maskView()->showBottomGradient());
    EXPECT_EQ(sidebar->bottomInset(), 22);
    EXPECT_EQ(sidebar->sections(), sections);
    EXPECT_EQ(recorder.selected.size(), 1u);
    // A sidebar that has gone is no longer told.
    sidebar->view()->removeFromSuperview();
    sidebar.reset();
    // The controller outlives the sidebar. If the sidebar had not unsubscribed, this post would
    // reach a destroyed object.
    sync->postStateChange();
    // TearDown() uses the sidebar's view, so an unloaded one takes its place.
    sidebar = adopt(new SidebarViewController());
}

TEST_F(SidebarViewControllerTest, HeightsNeverFallBelowTheirFloorsAndTheWidthStaysInItsBounds)
{
    SidebarLayout* layout = static_cast<SidebarLayout*>(sidebar->collectionView()->collectionViewLayout());
    // 10 points is too narrow for any title and 260 is wider than the window; the floors must hold
    // at both ends.
    for (double width : {10.0, 160.0, 260.0}) {
        EXPECT_GE(sidebar->heightForHeader(*sidebar->collectionView(), *layout, 0, width), 22);
        EXPECT_GE(sidebar->heightForFooter(*sidebar->collectionView(), *layout, 0, width), 22);
        EXPECT_GE(sidebar->heightForItem(*sidebar->collectionView(), *layout, {0, 0}, width), 32);
    }
    // A title too long for one line makes a taller row.
    work->setTitle(u"A list whose title is far too long to fit on one line of the sidebar");
    // No drain is needed, because a renamed list is shown as soon as it is committed. Its row is
    // 0, 2, as asked for below.
    ASSERT_TRUE(model.commitChanges());
    EXPECT_GT(sidebar->heightForItem(*sidebar->collectionView(), *layout, {0, 2}, 200), 32);
}

TEST_F(SidebarViewControllerTest, RenamingWithRealEventsStoresOnlyNewTitlesAndTagsKeepTheirOwn)
{
    TagWrapper* errands = model.createNewTag();
    errands->setTitle(u"Errands");
    TagWrapper* garden = model.createNewTag();
    garden->setTitle(u"Garden");
    ASSERT_TRUE(model.commitChanges());
    // The tags section appears only after a drain, and the rows below need items for both tags.
    drainNotifications();

    struct Case {
        const char* name;
        std::u16string item;
        QString typed;
        Qt::Key end;
        std::u16string stored; // the object's title afterwards
    };
    // The rows build on each other and must keep their order: the first turns Work into Office,
    // which the next two look up and leave alone. Garden likewise keeps its title once before it
    // becomes Yard.
    const Case cases[] = {
        {"Return stores the typed title", u"Work", "Office", Qt::Key_Return, u"Office"},
        {"Escape keeps the old title", u"Office", "Lab", Qt::Key_Escape, u"Office"},
        {"an emptied title is not stored", u"Office", "", Qt::Key_Return, u"Office"},
        {"a tag cannot take another tag's title", u"Garden", "Errands", Qt::Key_Return, u"Garden"},
        {"a tag takes a title of its own", u"Garden", "Yard", Qt::Key_Return, u"Yard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SidebarCollectionViewItem* item = itemOf(c.item);
        ASSERT_TRUE(item);
        doubleClick(item);
        ASSERT_TRUE(item->isEditing());
        EXPECT_EQ(sidebar->editingNode(), item->node());
        EXPECT_EQ(sidebar->selectedNode(), item->node());
        QLineEdit* editor = item->textField()->lineEdit();
        // Editing opens with the whole title selected, so whatever is typed replaces it instead of
        // being added to it.
        EXPECT_EQ(editor->selectedText().toStdU16String(), c.item);
        // Typing an empty string would send no key at all. One Backspace deletes the selected
        // title, which leaves the field empty.
        if (c.typed.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, c.end);
        KitTest::settle();
        EXPECT_FALSE(item->isEditing());
        EXPECT_EQ(sidebar->editingNode(), nullptr);
        // Return and Escape both hand the keyboard back to the list of items.
        EXPECT_EQ(window->firstResponder(), sidebar->collectionView());
        // Read from the selected node and not from the item, since a stored title can make the
        // list reload. The double click selected this node, and it must still be selected now.
        auto* editable = dynamic_cast<EditableSidebarStructureNode*>(sidebar->selectedNode());
        ASSERT_TRUE(editable);
        EXPECT_EQ(editable->editableTitle(), c.stored);
    }
}

TEST_F(SidebarViewControllerTest, APressOutsideTheItemEndsTheRenameAndOneOnTheItemDoesNot)
{
    SidebarCollectionViewItem* item = itemOf(u"Inbox");
    ASSERT_TRUE(item);
    doubleClick(item);
    ASSERT_TRUE(item->isEditing());
    // Replaces the selected "Inbox" in the field; the list itself keeps its title until the rename
    // ends.
    QTest::keyClicks(item->textField()->lineEdit(), "Mail");
    // The badge's corner of the item is still the item.
    Kit::Rect b = item->view()->bounds();
    // Two points in from the right edge, halfway down: outside the text being edited but inside
    // the item's bounds, so the rename must go on.
    QTest::mousePress(KitTest::qtWindow(window.get()), Qt::LeftButton, {},
                      KitTest::qtPoint(item->view(), {b.maxX() - 2, b.midY()}));
    QTest::mouseRelease(KitTest::qtWindow(window.get()), Qt::LeftButton, {},
                        KitTest::qtPoint(item->view(), {b.maxX() - 2, b.midY()}));
    EXPECT_TRUE(item->isEditing());
    SidebarCollectionViewItem* actual = itemOf(u"Actual");
    QTest::mouseClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {}, KitTest::qtCenter(actual->view()));
    KitTest::settle();
    EXPECT_FALSE(item->isEditing());
    // Pressing elsewhere ends the rename the way Return does: the typed title is stored, not
    // dropped as with Escape.
    EXPECT_EQ(inbox->title(), u"Mail");
}

TEST_F(SidebarViewControllerTest, FixedItemsStartNoRenameOnADoubleClick)
{
    SidebarCollectionViewItem* item = itemOf(u"Today");
    ASSERT_TRUE(item);
    // The first click still selects the item as usual. The second finds a node whose title cannot
    // be edited, so no field opens.
    doubleClick(item);
    EXPECT_FALSE(item->isEditing());
    EXPECT_EQ(sidebar->selectedNode(), item->node());
}
