// Migration descriptions and the steps worked out between two models.

#include "Database/MigrationActionAddEntity.h"
#include "Database/MigrationActionUpdateEntity.h"
#include "Database/MigrationScheme.h"
#include "Database/Model.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::str;

namespace {

// A phase action that does nothing. These tests compare the order of steps and do not carry them
// out, so it only has to be creatable from its class name and recognisable in a plan.
class PlanTestPhase : public MigrationAction {
    ZF_CLASS(PlanTestPhase)
public:
    bool perform(Database*) override { return true; }
};
ZF_DEFINE_CLASS(PlanTestPhase, MigrationAction)

using DatabaseTest::upgradeFixture;

// Gives null when the file cannot be loaded, which SetUp() turns into a failure before a test body
// runs.
ObjPtr<Model> loadModel(const char* name)
{
    auto model = adopt(new Model());
    return model->loadFromFile(str(upgradeFixture(name).c_str()).get()) ? model : nullptr;
}

// Turns a step into text that can be compared, such as "add areas" or "update lists". An update is
// named by the table of its old entity; whatever is neither an addition nor an update, like a
// phase, goes by its class name.
std::string actionText(Object* action)
{
    if (auto* add = dynamic_cast<MigrationActionAddEntity*>(action))
        return "add " + add->entity()->tableName()->utf8();
    if (auto* update = dynamic_cast<MigrationActionUpdateEntity*>(action))
        return "update " + update->oldEntity()->tableName()->utf8();
    return action->className();
}

std::vector<std::string> plan(const Model* newer, const Model* older, MigrationScheme* scheme)
{
    auto actions = adopt(newer->migrationActionsFrom(older, scheme));
    if (!actions)
        return {"<none>"};
    std::vector<std::string> steps;
    for (Object* action : *actions)
        steps.push_back(actionText(action));
    return steps;
}

class MigrationPlan : public testing::Test {
protected:
    void SetUp() override
    {
        v1 = loadModel("model_v1.xml");
        v2 = loadModel("model_v2.xml");
        ASSERT_TRUE(v1 && v2);
    }
    // Wraps the body in a migration to version 2 and loads it through a real file. Each call
    // overwrites the same file, and the result is null if loading fails, so callers check it
    // first.
    ObjPtr<MigrationScheme> scheme(const std::string& body)
    {
        std::string file = folder.file("migration.xml");
        std::ofstream(file) << "<migration target=\"2\">" << body << "</migration>";
        return adopt(MigrationScheme::loadFromFile(str(file.c_str()).get()));
    }

    DatabaseTest::TempFolder folder;
    ObjPtr<Model> v1, v2;
};

// Whether `chain` appears in `steps` in its order, other steps between.
bool containsInOrder(const std::vector<std::string>& steps, const std::vector<std::string>& chain)
{
    auto at = steps.begin();
    for (const std::string& step : chain) {
        at = std::find(at, steps.end(), step);
        if (at == steps.end())
            return false;
        // Moves past the match, so one step cannot serve two links of the chain: two
        // "PlanTestPhase" in a row need two phases in the plan.
        ++at;
    }
    return true;
}

} // namespace

TEST_F(MigrationPlan, WithoutADescriptionAdditionsComeFirst)
{
    // Tags changed only their class and indexes, taggings nothing, and
    // settings exist only in the older model: none of them has a step.
    std::vector<std::string> steps = plan(v2.get(), v1.get(), nullptr);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0], "add areas");
    // Only the addition has a fixed place. The two updates may come in either order, so they are
    // sorted before being compared.
    std::sort(steps.begin() + 1, steps.end());
    EXPECT_EQ(steps[1], "update lists");
    EXPECT_EQ(steps[2], "update tasks");
    EXPECT_EQ(plan(v2.get(), v2.get(), nullptr), std::vector<std::string>{});
}

TEST_F(MigrationPlan, DescriptionsOrderStepsAndWrapThemInPhases)
{
    // Every plan holds the three steps; `chain` is the order the description
    // imposes (steps outside it may come anywhere).
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> chain;
        size_t phases;
    } cases[] = {
        {"tasks after lists after areas",
         R"(<entity name="task" prephase="PlanTestPhase" postphase="PlanTestPhase"><depends from="list"/></entity>
            <entity name="list" postphase="PlanTestPhase"><depends from="area"/></entity>
            <entity name="area" prephase="PlanTestPhase"/>)",
         {"PlanTestPhase", "add areas", "update lists", "PlanTestPhase", "PlanTestPhase", "update tasks",
          "PlanTestPhase"},
         4},
        {"lists after tasks", R"(<entity name="list"><depends from="task"/></entity>)", {"update tasks", "update lists"}, 0},
        {"dependencies on entities without a step are ignored",
         R"(<entity name="area"><depends from="setting"/><depends from="tag"/><depends from="nothing"/></entity>
            <entity name="task"><depends from="list"/></entity>)",
         {"update lists", "update tasks"},
         0},
        {"unknown and unsuitable phase classes give no action",
         R"(<entity name="area" prephase="NoSuchClass" postphase="String"/>
            <entity name="list" prephase="MigrationAction"><depends from="area"/></entity>
            <entity name="task"><depends from="list"/></entity>)",
         {"add areas", "update lists", "update tasks"},
         0},
        {"a later element replaces an earlier one",
         R"(<entity name="list"><depends from="task"/></entity>
            <entity name="list"/><entity name="task"><depends from="list"/></entity>)",
         {"update lists", "update tasks"},
         0},
    };
    // The size check makes the loose chain strict. In the first case 3 steps and 4 phases make 7,
    // the length of its chain, so nothing else can be in the plan. Where phases is 0, a phase that
    // could not be made must leave no gap or placeholder among the 3 steps.
    for (const Case& c : cases) {
        auto description = scheme(c.body);
        ASSERT_TRUE(description) << c.name;
        EXPECT_EQ(description->target(), 2) << c.name;
        std::vector<std::string> steps = plan(v2.get(), v1.get(), description.get());
        EXPECT_TRUE(containsInOrder(steps, c.chain)) << c.name << ": " << testing::PrintToString(steps);
        EXPECT_EQ(steps.size(), 3 + c.phases) << c.name;
        for (const char* step : {"add areas", "update lists", "update tasks"})
            EXPECT_EQ(std::count(steps.begin(), steps.end(), step), 1) << c.name << ": " << step;
    }
}

TEST_F(MigrationPlan, DependencyCyclesGiveNoPlan)
{
    // heldBack is an entity the error message has to mention. In the last case that is "task",
    // which is not part of the cycle itself but waits for "list", which never becomes ready.
    struct Case {
        const char* name;
        std::string body;
        const char* heldBack;
    } cases[] = {
        {"two entities depending on each other",
         R"(<entity name="list"><depends from="task"/></entity><entity name="task"><depends from="list"/></entity>)",
         "list"},
        {"an entity depending on itself", R"(<entity name="area"><depends from="area"/></entity>)", "area"},
        {"an entity after a cycle",
         R"(<entity name="area"><depends from="list"/></entity>
            <entity name="list"><depends from="area"/></entity><entity name="task"><depends from="list"/></entity>)",
         "task"},
    };
    for (const Case& c : cases) {
        auto description = scheme(c.body);
        ASSERT_TRUE(description) << c.name;
        testing::internal::CaptureStderr();
        std::vector<std::string> steps = plan(v2.get(), v1.get(), description.get());
        std::string err = testing::internal::GetCapturedStderr();
        // One cycle refuses the whole plan; the steps that could still be ordered are not handed
        // out.
        EXPECT_EQ(steps, std::vector<std::string>{"<none>"}) << c.name;
        EXPECT_NE(err.find("dependency cycle"), std::string::npos) << c.name;
        EXPECT_NE(err.find(c.heldBack), std::string::npos) << c.name << ": " << err;
    }
}

TEST_F(MigrationPlan, EachUpgradeSetsTheEntityStep)
{
    auto description = scheme(R"(<entity name="list"/>)");
    ASSERT_TRUE(description);
    EntityMigrationScheme* list = description->schemeForEntity(str("list").get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->action(), nullptr);
    // Called for its side effect: working out the plan stores the step for "list" in the scheme,
    // where the action was null before. plan() has dropped its own list of actions on return, so
    // the check below relies on the scheme keeping the step alive.
    plan(v2.get(), v1.get(), description.get());
    EXPECT_EQ(actionText(list->action()), "update lists");
    // Entities the description does not name get no stored scheme.
    EXPECT_EQ(description->schemeForEntity(str("task").get()), nullptr);
    // Asking for "task" above must not have added an entry, so the count is still the one entity
    // described.
    EXPECT_EQ(description->entitySchemes().count(), 1u);
}

TEST_F(MigrationPlan, DescriptionsThatCannotBeRead)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(MigrationScheme::loadFromFile(str(folder.file("missing.xml").c_str()).get()));
    std::string file = folder.file("untargeted.xml");
    // This is well-formed XML with a valid entity; only the target version is absent, and that
    // alone must make loading fail.
    std::ofstream(file) << "<migration><entity name=\"list\"/></migration>";
    EXPECT_FALSE(MigrationScheme::loadFromFile(str(file.c_str()).get()));
    testing::internal::GetCapturedStderr();
    // A null name gives null rather than a crash, and a known name gives a new object of that
    // class, which the caller owns.
    EXPECT_FALSE(MigrationScheme::actionForClassName(nullptr));
    auto made = adopt(MigrationScheme::actionForClassName(str("PlanTestPhase").get()));
    EXPECT_TRUE(dynamic_cast<PlanTestPhase*>(made.get()));
}

TEST_F(MigrationPlan, RebuildsCarryOverTheColumnsBothTablesHave)
{
    struct Case {
        const char* entity;
        const char* columns;
    } cases[] = {
        // "position" was renamed and "color" dropped.
        {"list", "id, title"},
        // A link table's identity is its foreign keys, each copied once.
        {"tagging", "task_id, tag_id"},
    };
    for (const Case& c : cases) {
        // Each action pairs the old and new form of one entity. No database is needed, because the
        // columns to copy follow from the two models alone.
        auto action = adopt((new MigrationActionUpdateEntity())
                                ->init(v1->entityNamedCString(c.entity), v2->entityNamedCString(c.entity)));
        auto columns = adopt(action->copiedColumns());
        // A column is copied only if both tables have it under the same name, so a renamed one is
        // left out just like a dropped one. The order within the text is compared too.
        EXPECT_EQ(columns->utf8(), c.columns) << c.entity;
    }
}
