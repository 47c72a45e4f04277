// What the window paints of the list tab after a commit: the rows the commit
// changed or moved and nothing else, and afterwards the window shows what a
// fresh paint of it shows.
#include "Components/ListView/TaskListViewController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "support/ListTabSupport.h"
#include "support/PixelSupport.h"
#include "support/WindowPaints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

class ListRepaint : public ListTabTest::ListTabFixture {
protected:
    // The row frame of each listed task.
    std::map<TaskWrapper*, Kit::Rect> taskFrames()
    {
        std::map<TaskWrapper*, Kit::Rect> frames;
        for (TaskWrapper* listed : tasks)
            if (uint64_t row = node->container()->indexOfObject(listed); row != ContainerWrapper::NotFound)
                frames[listed] = table()->rectOfRow(int(row));
        return frames;
    }

    // Commits the change and paints the next frames: the tasks in `changed`
    // and every row that moved are painted, no other row is, and the window
    // then shows what a fresh paint of it shows.
    void expectRepaintOf(const std::string& what, const std::function<void()>& change,
                         const std::vector<TaskWrapper*>& changed)
    {
        SCOPED_TRACE(what);
        KitTest::paintNextFrame(window.get());
        std::map<TaskWrapper*, Kit::Rect> before = taskFrames();
        KitTest::PaintedRegions paints(window.get());
        change();
        commit();
        KitTest::paintNextFrame(window.get());
        Kit::Rect visible = table()->visibleRect();
        int movedInSight = 0;
        for (auto [shown, frame] : taskFrames()) {
            if (frame.intersection(visible).isEmpty())
                continue;
            std::u16string title = shown->title();
            SCOPED_TRACE(std::string(title.begin(), title.end()));
            bool moved = !before.count(shown) || before[shown] != frame;
            bool isChanged = std::find(changed.begin(), changed.end(), shown) != changed.end();
            if (moved) {
                ++movedInSight;
                EXPECT_TRUE(paints.covers(table(), frame.intersection(visible)));
            } else if (isChanged) {
                EXPECT_TRUE(paints.meets(table(), frame));
            } else {
                // The row's edges may share a pixel with a repainted neighbour.
                EXPECT_FALSE(paints.meets(table(), frame.insetBy(0, 2)));
            }
        }
        EXPECT_TRUE(movedInSight > 0 || !changed.empty()) << "the case changes nothing in sight";
        QImage shownImage = KitTest::shownPixels(window.get());
        QImage fresh = KitTest::freshPixels(window.get());
        ASSERT_EQ(shownImage.size(), fresh.size());
        EXPECT_TRUE(shownImage == fresh) << "stale pixels on screen";
        if (shownImage != fresh) {
            KitTest::savePicture(shownImage, "pictures/list-repaint-shown");
            KitTest::savePicture(fresh, "pictures/list-repaint-fresh");
        }
    }

    // Add with `add`: held, as a deleted task's wrapper would go with its row.
    TaskWrapper* add(ListWrapper* in, const std::string& title)
    {
        held.emplace_back(task(in, title.c_str()));
        tasks.push_back(held.back().get());
        return tasks.back();
    }
    std::vector<TaskWrapper*> tasks;
    std::vector<ZFoundation::ObjPtr<TaskWrapper>> held;
};

} // namespace

TEST_F(ListRepaint, ACommitRepaintsTheRowsItChangedOrMovedAndLeavesNothingStale)
{
    for (int i = 0; i < 12; ++i)
        add(home, "Task " + std::to_string(i));
    const std::vector<TaskWrapper*>& t = tasks;
    ASSERT_TRUE(facade->commitChanges());
    show(ZFoundation::adopt(new ListContainerNode(home)).get());

    expectRepaintOf("a rename", [&] { t[3]->setTitle(u"Task 3, renamed"); }, {t[3]});
    expectRepaintOf("two renames apart", [&] {
        t[1]->setTitle(u"Task 1, renamed");
        t[9]->setTitle(u"Task 9, renamed");
    }, {t[1], t[9]});
    expectRepaintOf("a completion", [&] { t[5]->setComplete(true); }, {t[5]});
    expectRepaintOf("a title that now wraps", [&] {
        t[4]->setTitle(u"Task 4, whose title has grown long enough to take a second line in a window of this width, "
                       u"and then a few words more");
    }, {t[4]});
    // Enabled by a later task, a task sorts after it: the rows between move up.
    expectRepaintOf("a link that sorts the rows", [&] { facade->createNewEdge(t[8], t[2]); }, {});
    // The deleted row slides up over the row above it as it fades.
    expectRepaintOf("a deletion", [&] { facade->deleteObject(t[6]); }, {t[5]});
}

TEST_F(ListRepaint, ATaskThatChangesSectionRepaintsTheRowsThatMoved)
{
    ListWrapper* work = list("Work");
    TagWrapper* tag = facade->createNewTag();
    tag->setTitle(u"Soon");
    for (int i = 0; i < 8; ++i) {
        add(i < 4 ? home : work, "Task " + std::to_string(i))->addTag(tag);
    }
    const std::vector<TaskWrapper*>& t = tasks;
    ASSERT_TRUE(facade->commitChanges());
    show(ZFoundation::adopt(new TagContainerNode(tag)).get());

    expectRepaintOf("a rename", [&] { t[6]->setTitle(u"Task 6, renamed"); }, {t[6]});
    expectRepaintOf("a move to the other list", [&] { work->moveTasks({t[1]}); }, {t[1]});
}
