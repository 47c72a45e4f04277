#pragma once
// A query's closing ORDER BY taken apart, so that its rows can be read
// unsorted with their sort keys beside them and sorted by the reader: the
// query without that clause, every term that is a table's column ("t.c")
// added to the main select list, the others (a result column's alias)
// read from that column, each with its direction. Only such simple terms
// are taken; anything else (a position, an expression, COLLATE, NULLS
// FIRST/LAST, LIMIT or OFFSET, a compound select, a select list that is
// not one top-level SELECT ... FROM) leaves the query unsplit.

#include <string>
#include <string_view>
#include <vector>

namespace ZDatabase {

class QueryOrderSplit {
public:
    struct Term {
        // The alias of the result column the term names; empty for a term
        // added to the select list.
        std::string alias;
        // For an added term: its place among the added columns, which end
        // the select list; -1 otherwise.
        int added = -1;
        bool descending = false;
    };

    explicit QueryOrderSplit(std::string_view sql);

    bool isSplit() const { return _split; }
    // The query without its closing ORDER BY, the added terms last in its
    // select list.
    const std::string& unorderedQuery() const { return _unordered; }
    const std::vector<Term>& terms() const { return _terms; }
    int addedCount() const { return _added; }

private:
    bool _split = false;
    std::string _unordered;
    std::vector<Term> _terms;
    int _added = 0;
};

} // namespace ZDatabase
