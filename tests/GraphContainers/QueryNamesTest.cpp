// Which names a query reads only to order its rows: those of its closing
// ORDER BY, unless a LIMIT follows it or they appear elsewhere too.

#include "Graph/QueryNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs a table of SQL texts through ZDatabase::QueryNames and puts two questions to it. Names in
// beyond must be read somewhere other than the closing order, and names in orderOnly must be read
// there and nowhere else. One test walks the whole table, so each failure prints the name and its
// query.
struct BeyondOrderCase {
    const char* sql;
    std::vector<std::string> beyond;
    std::vector<std::string> orderOnly;
};

TEST(QueryNamesTest, NamesOfTheClosingOrderAloneAreOrderOnly)
{
    const std::vector<BeyondOrderCase> cases = {
        {"SELECT t.rowid AS rowid, t.* FROM tasks AS t WHERE t.complete=0 ORDER BY t.orderIndex, t.id",
         {"complete", "tasks", "rowid"},
         {"orderIndex", "id"}},
        {"SELECT * FROM tasks WHERE complete=0 ORDER BY dueDate LIMIT 1", {"complete", "dueDate"}, {}},
        {"SELECT * FROM tasks ORDER BY title OFFSET 3", {"title"}, {}},
        {"SELECT * FROM (SELECT id, creationDate FROM tasks ORDER BY creationDate) AS s ORDER BY \"orderIndex\"",
         {"creationDate"},
         {"orderIndex"}},
        {"SELECT * FROM tasks WHERE groupIndex>0 GROUP BY id ORDER BY groupIndex, weight", {"groupIndex", "id"},
         {"weight"}},
        {"SELECT * FROM tasks WHERE note='ORDER BY x' ORDER BY y", {"note"}, {"y"}},
    };
    // In the fifth row groupIndex stands in both WHERE and ORDER BY, so it counts as beyond;
    // weight stands in the order alone.
    for (const BeyondOrderCase& c : cases) {
        ZDatabase::QueryNames names(c.sql);
        for (const std::string& name : c.beyond)
            EXPECT_TRUE(names.mentionsBeyondOrder(name)) << name << " in " << c.sql;
        // mentions is asked too, because a name missing from the query altogether would also pass
        // the second check.
        for (const std::string& name : c.orderOnly) {
            EXPECT_TRUE(names.mentions(name)) << name << " in " << c.sql;
            EXPECT_FALSE(names.mentionsBeyondOrder(name)) << name << " in " << c.sql;
        }
    }
}

} // namespace
