// Drags in the launched application's sidebar, begun with real pointer
// events and carried by the drag driver to drop points over the sidebar:
// reordering lists and tags as a table of from and to positions, refused
// drags, and a task dropped on a tag (one commit) or on a list (through the
// action queue).

#include "Components/MainWindow/AppDelegate.h"

#include "support/ActionTestSupport.h"
#include "support/LaunchedSidebar.h"

#include "Components/Sidebar/ListContainerNode.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Foundation/String.h"
#include "Platform/Kit/Dragging.h"
#include "Platform/Kit/Pasteboard.h"
#include "support/EditorTestSupport.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Commits seen by the facade's change observers.
int& commitsSeen()
{
    static int commits = 0;
    return commits;
}

class SidebarDragAndDropTest : public SidebarTest::LaunchedSidebarFixture {
protected:
    void SetUp() override
    {
        LaunchedSidebarFixture::SetUp();
        // Tall enough that every section shows.
        window->setFrame({100, 50, 800, 900});
        addListsAndTag();
        garden = model->createNewTag();
        garden->setTitle(u"Garden");
        shop = model->createNewTag();
        shop->setTitle(u"Shop");
        ASSERT_TRUE(model->commitChanges());
        drain();
        model->addChangeObserver(counter.get(), [](ZFoundation::Object*) { ++commitsSeen(); });
    }
    void TearDown() override
    {
        model->removeChangeObserver(counter.get());
        Kit::DraggingSession::setDriverForTesting(nullptr);
        LaunchedSidebarFixture::TearDown();
    }

    // The host point of a point in the collection view.
    QPoint host(Kit::Point p) { return KitTest::qtPoint(sidebar->collectionView(), p); }
    QPoint itemCentre(const Kit::IndexPath& path)
    {
        Kit::Rect f = sidebar->collectionView()->frameForItemAtIndexPath(path);
        return host({f.midX(), f.midY()});
    }
    QPoint gapCentre(const Kit::IndexPath& before)
    {
        auto gap = sidebar->collectionView()->collectionViewLayout()->interItemGapBefore(before);
        EXPECT_TRUE(gap);
        return gap ? host({gap->frame.midX(), gap->frame.midY()}) : QPoint();
    }

    // Sends the drag over `at` and drops it there; answers whether the drop was taken.
    void driveTo(QPoint at, bool* dropped)
    {
        Kit::DraggingSession::setDriverForTesting([this, at, dropped](QDrag* drag) {
            dragImageSize = drag->pixmap().deviceIndependentSize();
            dragImage = drag->pixmap().toImage();
            const QMimeData* data = drag->mimeData();
            QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &enter);
            QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &move);
            QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &drop);
            *dropped = drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
            return *dropped ? Kit::DragOperation::Move : Kit::DragOperation::None;
        });
    }

    // Presses on the item and moves the pointer, as a user starts a drag.
    bool dragItem(const Kit::IndexPath& from, QPoint to)
    {
        bool dropped = false;
        driveTo(to, &dropped);
        QPoint start = itemCentre(from);
        QWindow* w = KitTest::qtWindow(window);
        QTest::mousePress(w, Qt::LeftButton, {}, start);
        QTest::mouseMove(w, start + QPoint(0, 6));
        QTest::mouseMove(w, start + QPoint(0, 12));
        QTest::qWait(30);
        KitTest::settle();
        QTest::mouseRelease(w, Qt::LeftButton, {}, start + QPoint(0, 12));
        drain();
        return dropped;
    }

    std::vector<std::u16string> titles(size_t section) const
    {
        std::vector<std::u16string> out;
        for (auto& n : sidebar->sections()[section]->items)
            out.push_back(n->title());
        return out;
    }

    TagWrapper* garden = nullptr;
    TagWrapper* shop = nullptr;
    QSizeF dragImageSize;
    QImage dragImage;
    ObjPtr<ZFoundation::String> counter = adopt(new ZFoundation::String(u"commits"));
};

} // namespace

TEST_F(SidebarDragAndDropTest, ReorderingListsAndTagsAsATableOfFromAndToPositions)
{
    using Titles = std::vector<std::u16string>;
    struct Case {
        const char* name;
        Kit::IndexPath from;
        Kit::IndexPath before; // the gap the drop goes to
        bool taken;
        size_t section;
        Titles order;
    };
    const Case cases[] = {
        {"the last list before the first", {0, 2}, {0, 0}, true, 0, {u"Work", u"Tasks", u"Home"}},
        {"the first list past the end", {0, 0}, {0, 3}, true, 0, {u"Tasks", u"Home", u"Work"}},
        {"a list right after itself", {0, 1}, {0, 2}, false, 0, {u"Tasks", u"Home", u"Work"}},
        {"a list onto its own place", {0, 1}, {0, 1}, false, 0, {u"Tasks", u"Home", u"Work"}},
        {"the first tag before the third", {3, 0}, {3, 2}, true, 3, {u"Garden", u"Errands", u"Shop"}},
        {"a tag into the lists", {3, 0}, {0, 1}, false, 3, {u"Garden", u"Errands", u"Shop"}},
        {"a list into the tags", {0, 0}, {3, 1}, false, 0, {u"Tasks", u"Home", u"Work"}},
    };
    ActionTest::RecordingAnalytics analytics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int commits = commitsSeen();
        size_t events = analytics.events.size();
        EXPECT_EQ(dragItem(c.from, gapCentre(c.before)), c.taken);
        EXPECT_FALSE(sidebar->itemBeingDragged());
        EXPECT_EQ(titles(c.section), c.order);
        EXPECT_EQ(commitsSeen() - commits, c.taken ? 1 : 0);
        ASSERT_EQ(analytics.events.size() - events, c.taken ? 1u : 0u);
        if (c.taken)
            EXPECT_EQ(analytics.events.back(), c.section == 0 ? "Action/Reorder Lists" : "Action/Reorder Tags");
        // The drag shows the item on its dark plate.
        Kit::Rect item = sidebar->collectionView()->frameForItemAtIndexPath(c.from);
        EXPECT_EQ(dragImageSize, QSizeF(item.width(), item.height()));
        QColor plate = dragImage.pixelColor(dragImage.width() / 2, 3);
        EXPECT_LT(plate.lightness(), 60);
        EXPECT_GT(plate.alpha(), 80);
    }
}

TEST_F(SidebarDragAndDropTest, FixedItemsAreNotDraggedAndTakeNoTask)
{
    // Actual does not start a drag.
    EXPECT_FALSE(dragItem({1, 0}, gapCentre({0, 0})));
    EXPECT_EQ(titles(0), (std::vector<std::u16string>{u"Tasks", u"Home", u"Work"}));
}

TEST_F(SidebarDragAndDropTest, ATaskDroppedOnATagGetsItInOneCommitAndOnAListMovesThere)
{
    TaskWrapper* task = model->createNewTaskInList(home);
    task->setTitle(u"Water the plants");
    ASSERT_TRUE(model->commitChanges());
    drain();
    // A view of the window drags the task, as the graph does.
    auto source = adopt(new Kit::View({0, 0, 10, 10}));
    window->contentView()->addSubview(source.get());
    struct Source : Kit::DraggingSource {
        uint32_t draggingSourceOperationMask() const override { return Kit::DragOperation::Move; }
    } taskSource;
    auto dragTask = [&](QPoint to) {
        bool dropped = false;
        driveTo(to, &dropped);
        auto event = Kit::Event::mouseEvent(Kit::EventType::LeftMouseDragged, {5, 5}, 0, 0, window, 1, 1);
        EXPECT_TRUE(Kit::DraggingSession::begin(source.get(), *task, &taskSource, event));
        QTest::qWait(30);
        KitTest::settle();
        drain();
        return dropped;
    };

    // On Actual: refused.
    EXPECT_FALSE(dragTask(itemCentre({1, 0})));
    // On a tag: the tag, one commit; again: taken, no commit.
    int commits = commitsSeen();
    EXPECT_TRUE(dragTask(itemCentre({3, 1})));
    EXPECT_TRUE(task->hasTag(garden));
    EXPECT_EQ(commitsSeen() - commits, 1);
    EXPECT_TRUE(dragTask(itemCentre({3, 1})));
    EXPECT_EQ(commitsSeen() - commits, 1);
    // Over a gap between lists the drop goes on the list after it.
    EXPECT_TRUE(dragTask(gapCentre({0, 2})));
    KitTest::settle();
    EXPECT_EQ(task->list(), work);
}
