#pragma once
// The names an SQL query mentions, read once from its text: identifiers
// (plain or quoted, compared without case; string literals skipped), how
// often a table is named as a source (after FROM, JOIN or a comma),
// whether it orders by a result column's position, and which names appear
// only in its closing ORDER BY. An object container
// asks it whether a row's changed columns can move the row or take it out.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ZDatabase {

class QueryNames {
public:
    explicit QueryNames(std::string_view sql);

    // The identifier appears anywhere in the query.
    bool mentions(std::string_view name) const;
    // The identifier appears elsewhere than in the query's closing ORDER BY
    // (one outside parentheses and followed by no LIMIT): where it may
    // decide which rows are yielded or what they hold, not only their order.
    bool mentionsBeyondOrder(std::string_view name) const;
    // How often the table is named as a source of rows.
    int sourceCount(std::string_view table) const;
    // "ORDER BY" is followed by a number (a result column's position).
    bool ordersByPosition() const { return _ordersByPosition; }

private:
    static std::string folded(std::string_view name);

    std::unordered_set<std::string> _names;
    std::unordered_set<std::string> _namesBeyondOrder;
    std::vector<std::string> _sources;
    bool _ordersByPosition = false;
};

} // namespace ZDatabase
