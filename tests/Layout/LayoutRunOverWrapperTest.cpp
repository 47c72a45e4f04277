// Layout runs over a facade's task graph wrappers: a section that stands
// for a list gets its header group with that list, and a run lays out the
// picture taken when it was made while the main thread goes on committing.

#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutContext.h"
#include "Layout/GraphLayoutGroupSection.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/GraphVisualizationDetectGroupsOperation.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/ListGraphContainer.h"
#include "Model/TaskFilterGraphContainer.h"
#include "Model/TaskList.h"
#include "Platform/Core/RunLoop.h"
#include "support/FacadeTestSupport.h"

#include <map>
#include <set>
#include <string>

namespace {

using ZDatabase::GraphContainer;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;
using Detect = GraphVisualizationDetectGroupsOperation;

class LayoutRunOverWrapper : public FacadeTest::FacadeFixture {
protected:
    // Runs detection per section (or once over the whole) as the graph view
    // does, and answers the delivered result. `meanwhile` runs once the run
    // is made and again once it is started.
    std::shared_ptr<GraphLayout> layOut(GraphContainerWrapper* wrapper, bool sectioned,
                                        const std::function<void()>& meanwhile = {})
    {
        auto context = GraphLayoutContext::create(wrapper, std::make_shared<GraphLayout>());
        if (!sectioned)
            context->enqueueOperation(std::make_shared<Detect>(Detect::kWholeContainer, context->layout(), context));
        for (uint64_t i = 0; sectioned && i < wrapper->sectionsCount(); ++i)
            context->enqueueOperation(std::make_shared<Detect>(i, context->layout(), context));
        std::shared_ptr<GraphLayout> delivered;
        context->setCompletion([&](const std::shared_ptr<GraphLayout>& layout) { delivered = layout; });
        if (meanwhile)
            meanwhile();
        context->start();
        if (meanwhile)
            meanwhile();
        Platform::RunLoop::main()->runUntil([&] { return delivered != nullptr; }, 20);
        return delivered;
    }
    static std::vector<std::shared_ptr<GraphLayoutGroupSection>> sectionGroups(const GraphLayout& layout)
    {
        std::vector<std::shared_ptr<GraphLayoutGroupSection>> found;
        for (const auto& group : layout.orderedGroups())
            if (auto section = std::dynamic_pointer_cast<GraphLayoutGroupSection>(group))
                found.push_back(section);
        return found;
    }
};

TEST_F(LayoutRunOverWrapper, ListSectionsGetTheirHeaderGroup)
{
    ListWrapper* home = list("Home");
    ListWrapper* work = list("Work");
    TaskWrapper* a = task(home, "a");
    TaskWrapper* b = task(home, "b");
    facade->createNewEdge(a, b);
    for (TaskWrapper* done : {a, b, task(home, "c"), task(work, "w")})
        done->setComplete(true);
    task(work, "open");
    ASSERT_TRUE(facade->commitChanges());
    auto graph = adopt(
        static_cast<GraphContainer*>((new CompleteTasksGraphContainer())->initWithTaskPool(facade->taskPool())));
    auto wrapper = adopt(new TaskGraphContainerWrapper(graph.get(), facade->wrapperFactory()));

    struct Case {
        bool sectioned;
        std::vector<std::tuple<uint64_t, ObjectWrapper*, std::u16string, uint64_t>> sections;
    } cases[] = {
        {true, {{0, home, u"Home", 3}, {1, work, u"Work", 1}}},
        {false, {}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<GraphLayout> layout = layOut(wrapper.get(), c.sectioned);
        ASSERT_NE(layout, nullptr);
        auto groups = sectionGroups(*layout);
        ASSERT_EQ(groups.size(), c.sections.size()) << c.sectioned;
        for (size_t i = 0; i < groups.size(); ++i) {
            auto [index, list, title, count] = c.sections[i];
            EXPECT_EQ(groups[i]->sectionIndex(), index);
            EXPECT_EQ(groups[i]->representedList(), list);
            ASSERT_NE(groups[i]->title(), nullptr);
            EXPECT_EQ(groups[i]->title()->text(), title);
            EXPECT_EQ(groups[i]->objectsCount(), count);
        }
        EXPECT_EQ(layout->allVertices().size(), 4u);
        EXPECT_EQ(layout->allEdges().size(), 1u);
    }
}

// The main thread deletes, adds and relinks tasks while the run is under
// way; the result is the graph as it was when the run was made.
TEST_F(LayoutRunOverWrapper, ARunLaysOutThePictureTakenWhenItWasMade)
{
    ListWrapper* home = list("Home");
    std::vector<TaskWrapper*> tasks;
    for (int i = 0; i < 300; ++i)
        tasks.push_back(task(home));
    for (int i = 0; i + 1 < 300; i += 2)
        facade->createNewEdge(tasks[i], tasks[i + 1]);
    ASSERT_TRUE(facade->commitChanges());
    auto graph = adopt(static_cast<GraphContainer*>((new ListGraphContainer())->initWithList(home->list(), facade->taskPool())));
    auto wrapper = adopt(new TaskGraphContainerWrapper(graph.get(), facade->wrapperFactory()));
    std::set<int64_t> before;
    for (TaskWrapper* task : tasks)
        before.insert(task->objectID());

    int round = 0;
    std::shared_ptr<GraphLayout> layout = layOut(wrapper.get(), false, [&] {
        for (int last = round + 10; round < last; ++round) {
            facade->deleteObject(tasks[round]);
            facade->createNewEdge(task(home), tasks[299 - round]);
            ASSERT_TRUE(facade->commitChanges());
        }
    });
    ASSERT_NE(layout, nullptr);
    std::set<int64_t> laidOut;
    for (const auto& vertex : layout->allVertices())
        laidOut.insert(vertex->vertex()->identifier());
    EXPECT_EQ(laidOut, before);
    EXPECT_EQ(layout->allEdges().size(), 150u);
    EXPECT_EQ(wrapper->verticesCount(), 300u);
}

} // namespace
