#pragma once
// A facade on an empty database, the shared queue with a recording context
// whose sheets go to a real (hidden) window, a scripted alert presenter and
// an analytics recorder, all writing to one note log. Commits are noted.

#include "Actions/ActionQueue.h"
#include "Actions/ActionSupport.h"
#include "Foundation/String.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "support/ActionTestSupport.h"
#include "support/FacadeTestSupport.h"

#include <algorithm>
#include <memory>

namespace ActionTest {

// The Kit's application (Qt's headers stay out of the model's here).
void startApplication();
// Null: none.
void setMainWindow(Kit::Window* window);

class ActionsFixture : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeTest::FacadeFixture::SetUp();
        startApplication();
        window = ZFoundation::adopt(new Kit::Window());
        context = std::make_unique<RecordingContext>(facade.get(), window.get());
        ActionQueue::shared().setContext(context.get());
        facade->addChangeObserver(commitObserver.get(), noteCommit);
        QuilloryTest::noteLog() = &log;
    }
    void TearDown() override
    {
        QuilloryTest::noteLog() = nullptr;
        // A sheet a test left open must not hold the queue for the next test.
        while (alerts.openSheets())
            alerts.answer(Kit::AlertSecondButtonReturn);
        EXPECT_TRUE(ActionQueue::shared().isEmpty());
        ActionQueue::shared().setContext(nullptr);
        facade->removeChangeObserver(commitObserver.get());
        context.reset();
        FacadeTest::FacadeFixture::TearDown();
    }

    // One "commit" entry per commit: the model may follow a commit that
    // changes links with one of its own (the new order indexes).
    static void noteCommit(ZFoundation::Object*)
    {
        auto* log = QuilloryTest::noteLog();
        if (log && !(log->size() && log->back() == "commit"))
            QuilloryTest::note("commit");
    }
    // A new empty database behind a new facade and context.
    void freshDatabase()
    {
        facade->removeChangeObserver(commitObserver.get());
        context.reset();
        facade = std::make_unique<MainDataProvider>();
        ASSERT_TRUE(facade->init());
        context = std::make_unique<RecordingContext>(facade.get(), window.get());
        ActionQueue::shared().setContext(context.get());
        facade->addChangeObserver(commitObserver.get(), noteCommit);
    }
    // A committed link from `a` to `b`.
    EdgeWrapper* link(TaskWrapper* a, TaskWrapper* b)
    {
        EdgeWrapper* edge = facade->createNewEdge(a, b);
        facade->commitChanges();
        return edge;
    }
    // Titles of the tasks, sorted, for comparing sets.
    static std::vector<std::string> titles(const std::vector<TaskWrapper*>& tasks)
    {
        std::vector<std::string> out;
        for (TaskWrapper* t : tasks)
            out.push_back(utf8(t->title()));
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<std::string> titles(const std::vector<ZFoundation::ObjPtr<TaskWrapper>>& tasks)
    {
        std::vector<TaskWrapper*> raw;
        for (auto& t : tasks)
            raw.push_back(t.get());
        return titles(raw);
    }
    size_t count(const std::string& entry) const { return size_t(std::count(log.begin(), log.end(), entry)); }
    ActionQueue& queue() { return ActionQueue::shared(); }

    std::vector<std::string> log;
    ScriptedAlertPresenter alerts;
    RecordingAnalytics analytics;
    ZFoundation::ObjPtr<Kit::Window> window;
    std::unique_ptr<RecordingContext> context;
    ZFoundation::ObjPtr<ZFoundation::Object> commitObserver = ZFoundation::adopt(new ZFoundation::String(u"commits"));
};

} // namespace ActionTest
