// A query's closing ORDER BY taken apart: the query without it, its table
// columns added to the select list, aliases read where they are; anything
// else leaves the query whole.

#include "Graph/QueryOrderSplit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* sql;
    // Empty: the query stays unsplit.
    std::string unordered;
    // Each term as "alias" or "+index", a trailing " desc" when descending.
    std::vector<std::string> terms;
};

std::vector<std::string> described(const ZDatabase::QueryOrderSplit& split)
{
    std::vector<std::string> out;
    for (const auto& term : split.terms())
        out.push_back((term.added >= 0 ? "+" + std::to_string(term.added) : term.alias) +
                      (term.descending ? " desc" : ""));
    return out;
}

TEST(QueryOrderSplitTest, TakesSimpleTermsOutOfTheClosingOrderOnly)
{
    const std::vector<SplitCase> cases = {
        {"SELECT t.rowid AS rowid, lst.orderWeight AS list_order_weight FROM tasks AS t LEFT OUTER JOIN lists AS lst "
         "ON t.list_id=lst.id WHERE t.hasDueDate=0 ORDER BY list_order_weight, t.orderIndex, t.creationDate, t.id",
         "SELECT t.rowid AS rowid, lst.orderWeight AS list_order_weight, t.orderIndex, t.creationDate, t.id FROM tasks "
         "AS t LEFT OUTER JOIN lists AS lst ON t.list_id=lst.id WHERE t.hasDueDate=0",
         {"list_order_weight", "+0", "+1", "+2"}},
        {"WITH d(id) AS (SELECT id FROM tasks ORDER BY id LIMIT 3) SELECT t.rowid AS rowid FROM tasks AS t "
         "WHERE t.id NOT IN d GROUP BY t.id ORDER BY t.score DESC, t.id ASC;",
         "WITH d(id) AS (SELECT id FROM tasks ORDER BY id LIMIT 3) SELECT t.rowid AS rowid, t.score, t.id FROM tasks "
         "AS t WHERE t.id NOT IN d GROUP BY t.id",
         {"+0 desc", "+1"}},
        {"SELECT t.rowid AS rowid FROM tasks AS t WHERE t.title = 'ORDER BY x' ORDER BY \"t\".\"big\"",
         "SELECT t.rowid AS rowid, \"t\".\"big\" FROM tasks AS t WHERE t.title = 'ORDER BY x'", {"+0"}},
        // What stays whole: no ORDER BY, a position, an expression, an
        // unknown bare name, a collation, NULLS, a limit, a compound select,
        // a subquery's order only, a comment.
        {"SELECT rowid AS rowid FROM tasks", "", {}},
        {"SELECT t.rowid AS rowid FROM tasks AS t ORDER BY 1", "", {}},
        {"SELECT t.rowid AS rowid FROM tasks AS t ORDER BY t.big + 1, t.id", "", {}},
        {"SELECT t.rowid AS rowid FROM tasks AS t ORDER BY big, t.id", "", {}},
        {"SELECT t.rowid AS rowid FROM tasks AS t ORDER BY t.title COLLATE NOCASE, t.id", "", {}},
        {"SELECT t.rowid AS rowid FROM tasks AS t ORDER BY t.big NULLS LAST, t.id", "", {}},
        {"SELECT t.rowid AS rowid FROM tasks AS t ORDER BY t.id LIMIT 5", "", {}},
        {"SELECT t.rowid AS rowid FROM tasks AS t UNION SELECT 1 FROM tasks ORDER BY rowid", "", {}},
        {"SELECT * FROM (SELECT t.rowid AS rowid FROM tasks AS t ORDER BY t.id)", "", {}},
        {"SELECT t.rowid AS rowid FROM tasks AS t -- note\n ORDER BY t.id", "", {}},
        {"SELECT t.rowid AS rowid FROM tasks AS t ORDER BY t.id,", "", {}},
    };
    for (const SplitCase& c : cases) {
        ZDatabase::QueryOrderSplit split(c.sql);
        EXPECT_EQ(split.isSplit(), !c.unordered.empty()) << c.sql;
        if (!split.isSplit())
            continue;
        EXPECT_EQ(split.unorderedQuery(), c.unordered) << c.sql;
        EXPECT_EQ(described(split), c.terms) << c.sql;
    }
}

} // namespace
