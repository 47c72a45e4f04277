// Tags, tag links and the order of a task's tags.

#include "support/TaskModelSupport.h"

#include "Model/TaskModelKeys.h"

#include <functional>
#include <vector>

namespace TaskModelTest {

// Checks how tags hang on tasks through the rows of tag_links, each with an orderWeight that
// places the tag among its task's tags. The tests edit through Task, commit, then read the table
// with SQL or ask the task again, since links are stored and deleted only at a commit. Weights are
// counted per task: a new link goes one past the task's highest, and a move rewrites the moved
// link's weight to fit its new place.
class TagTest : public TaskModelFixture {
protected:
    // The task's tags as "title:weight", in the order the task shows them.
    std::string tagsOf(Task* t)
    {
        // The inner query fixes the order before the titles are joined, with tag_id deciding
        // between equal weights. The weight is a real number, so 1 reads as "1.0", and sql() ends
        // the row with a newline that expected strings must include.
        return sql("SELECT group_concat(title || ':' || w, ' ') FROM (SELECT tags.title, tag_links.orderWeight AS w "
                   "FROM tag_links JOIN tags ON tags.id = tag_id WHERE task_id = " +
                   std::to_string(t->identifier()) + " ORDER BY tag_links.orderWeight, tag_id)");
    }
};

TEST_F(TagTest, AddingTagsGivesWeightsAfterTheTasksLast)
{
    Task* t = task("t");
    Task* other = task("other");
    Tag* red = tag("red", 1);
    Tag* blue = tag("blue", 2);
    ASSERT_TRUE(commit());
    // Blue gets weight 1.0 here and 2.0 on t, where it follows red, which shows that one task's
    // links don't raise another's weights.
    other->addTag(blue);
    ASSERT_TRUE(commit());
    t->addTag(red);
    t->addTag(blue);
    // Before the commit the links are not stored yet.
    EXPECT_FALSE(t->hasTag(red));
    ASSERT_TRUE(commit());
    EXPECT_EQ(tagsOf(t), "red:1.0 blue:2.0\n");
    EXPECT_EQ(tagsOf(other), "blue:1.0\n");
    EXPECT_TRUE(t->hasTag(red));
    EXPECT_TRUE(t->hasAnyTags());
    EXPECT_EQ(t->numberOfTags(), 2u);
    // A tag the task carries is refused a second link by the table.
    EXPECT_FALSE(db()->executeSQL(str("INSERT INTO tag_links (_timestamp, tag_id, tag_uuid, task_id, task_uuid) "
                                      "SELECT 1, tag_id, tag_uuid, task_id, task_uuid FROM tag_links LIMIT 1")
                                      .get()));
}

// The next weight follows the highest of the links the task has at that
// moment, not the highest ever handed out.
TEST_F(TagTest, ANewTagFollowsTheTasksCurrentLinks)
{
    // An edit may leave its last change uncommitted; the loop commits once more before it
    // compares.
    struct Case {
        const char* name;
        std::function<void(Task*, Tag*, Tag*, Tag*)> edit;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"its only tag removed before", [this](Task* t, Tag* red, Tag* blue, Tag*) {
             t->addTag(red);
             ASSERT_TRUE(commit());
             t->removeTag(red);
             ASSERT_TRUE(commit());
             t->addTag(blue);
         }, "blue:1.0\n"},
        {"its last tag removed before", [this](Task* t, Tag* red, Tag* blue, Tag* green) {
             t->addTag(red);
             t->addTag(blue);
             ASSERT_TRUE(commit());
             // With blue's 2.0 gone, red's 1.0 is the highest left, so green gets 2.0 and not 3.0.
             t->removeTag(blue);
             ASSERT_TRUE(commit());
             t->addTag(green);
         }, "red:1.0 green:2.0\n"},
        {"its only tag removed in the same edit", [this](Task* t, Tag* red, Tag* blue, Tag*) {
             t->addTag(red);
             ASSERT_TRUE(commit());
             // No commit separates the removal from the addition, so a link awaiting deletion must
             // not count: blue gets 1.0, not 2.0.
             t->removeTag(red);
             t->addTag(blue);
         }, "blue:1.0\n"},
        {"two added in one edit", [](Task* t, Tag* red, Tag* blue, Tag*) {
             t->addTag(red);
             t->addTag(blue);
         }, "red:1.0 blue:2.0\n"},
    };
    Tag* red = tag("red", 1);
    Tag* blue = tag("blue", 2);
    Tag* green = tag("green", 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three tags are shared by all cases, but a new task starts without links, so earlier
        // cases can't shift its weights.
        Task* t = task(c.name);
        ASSERT_TRUE(commit());
        c.edit(t, red, blue, green);
        ASSERT_TRUE(commit());
        EXPECT_EQ(tagsOf(t), c.expected);
    }
}

TEST_F(TagTest, RemovingATagDeletesItsLinkAtTheCommit)
{
    Task* t = task("t");
    Tag* red = tag("red");
    Tag* unused = tag("unused");
    ASSERT_TRUE(commit());
    t->addTag(red);
    ASSERT_TRUE(commit());
    // Removing a tag the task doesn't carry must leave its other links alone.
    t->removeTag(unused);
    EXPECT_TRUE(t->hasTag(red));
    t->removeTag(red);
    ASSERT_TRUE(commit());
    EXPECT_FALSE(t->hasTag(red));
    EXPECT_FALSE(t->hasAnyTags());
    EXPECT_EQ(sql("SELECT count(*) FROM tag_links"), "0\n");
}

TEST_F(TagTest, ATaskNeverCommittedHasNoTags)
{
    Tag* red = tag("red");
    ASSERT_TRUE(commit());
    Task* t = task("fresh");
    EXPECT_FALSE(t->hasAnyTags());
    EXPECT_EQ(t->numberOfTags(), 0u);
    EXPECT_FALSE(t->hasTag(red));
    // There is no link to move, and nothing to compare afterwards: the call only has to return.
    t->moveTag(0, 1);
}

TEST_F(TagTest, MovingATagGivesItAWeightBetweenItsNewNeighbours)
{
    struct Case {
        std::vector<double> weights;
        uint64_t from, to;
        // A negative value means the move must change nothing.
        double expected;
    };
    // The target index counts places after the tag is taken out. Moving 0 to 1 in {1, 2, 3, 4}
    // leaves 2, 3, 4 and lands between 2 and 3, at 2.5. Past the end the weight is the last plus
    // one, 3 + 1 = 4; at the front it falls below the first, 0.5. A move to its own place, or to
    // index 2 of two tags, is ignored.
    const std::vector<Case> cases = {
        {{1, 2}, 1, 0, 0.5},          {{1, 2, 3}, 0, 2, 4},       {{1, 2, 3, 4}, 0, 1, 2.5},
        {{1, 2, 3, 4}, 3, 1, 1.5},    {{1, 2, 3, 4}, 2, 2, -1},   {{1, 2}, 0, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " of " << c.weights.size());
        reopen();
        db()->executeSQL(str("DELETE FROM tasks").get());
        db()->executeSQL(str("DELETE FROM tags").get());
        Task* t = task("t");
        std::vector<Tag*> tags;
        for (size_t i = 0; i < c.weights.size(); ++i)
            tags.push_back(tag(("tag" + std::to_string(i)).c_str(), double(i)));
        ASSERT_TRUE(commit());
        for (Tag* each : tags)
            t->addTag(each);
        // The links need their rows before the UPDATE below can set the case's weights.
        ASSERT_TRUE(commit());
        for (size_t i = 0; i < tags.size(); ++i)
            db()->executeSQL(str(("UPDATE tag_links SET orderWeight=" + std::to_string(c.weights[i]) +
                                  " WHERE tag_id=" + std::to_string(tags[i]->rowid()))
                                     .c_str())
                                 .get());
        t->moveTag(c.from, c.to);
        ASSERT_TRUE(commit());
        std::string moved = sql("SELECT orderWeight FROM tag_links WHERE tag_id=" +
                                std::to_string(tags[c.from < tags.size() ? c.from : 0]->rowid()));
        if (c.expected < 0)
            EXPECT_EQ(std::stod(moved), c.weights[c.from < tags.size() ? c.from : 0]) << "unchanged";
        else
            EXPECT_EQ(std::stod(moved), c.expected);
    }
}

TEST_F(TagTest, TagAccessorsAndNeighbours)
{
    Tag* a = tag("a", 1);
    Tag* b = tag("b", 2);
    Tag* c = tag("c", 3);
    a->setColor(4);
    ASSERT_TRUE(commit());
    EXPECT_EQ(a->color(), 4);
    // Pointers are compared, so a neighbour must be the very Tag object already held, and the ends
    // of the order give null.
    EXPECT_EQ(a->nextTag(), b);
    EXPECT_EQ(b->nextTag(), c);
    EXPECT_EQ(c->nextTag(), nullptr);
    EXPECT_EQ(a->previousTag(), nullptr);
    EXPECT_EQ(c->previousTag(), b);
}

TEST_F(TagTest, ALinkLeadsToThePoolsTaskAndToItsTag)
{
    Task* t = task("t");
    Tag* red = tag("red");
    ASSERT_TRUE(commit());
    t->addTag(red);
    ASSERT_TRUE(commit());
    // From here the link is read back from the database, and the test no longer uses the objects
    // made before.
    reopen();
    auto links = adopt(db()->objectsForQueryFormat(DataManager::tagLinkEntity(), "SELECT rowid AS rowid, * FROM tag_links"));
    ASSERT_EQ(links->count(), 1u);
    auto* link = dynamic_cast<TagLink*>(links->objectAtIndex(0));
    ASSERT_NE(link, nullptr);
    // The link must give the pool's own Task object, not a second one for the same row. The only
    // task stored has ID 1.
    EXPECT_EQ(link->task(), pool()->taskWithID(1));
    ASSERT_NE(link->tag(), nullptr);
    EXPECT_EQ(link->tag()->title()->utf8(), "red");
    EXPECT_EQ(link->orderWeight(), 1);
}

} // namespace TaskModelTest
