/*
 * Splits a single SELECT into a query without its closing ORDER BY and a list of terms that
 * describe that order. The text becomes tokens with offsets, the top level is checked for one
 * SELECT, a FROM and an ORDER BY, and each term is matched to an alias or added as a further
 * result column. An unsupported form returns early, before a member is assigned. "SELECT a AS n
 * FROM t ORDER BY n DESC, t.b" becomes "SELECT a AS n, t.b FROM t" with two terms.
 */
#include "Graph/QueryOrderSplit.h"

#include <cctype>
#include <unordered_set>

namespace ZDatabase {

namespace {

struct OrderToken {
    std::string text; // words folded to lower case, quoted names unquoted
    // Offsets into the original text, end exclusive, so that pieces can be copied out with their
    // case and quotes.
    size_t begin;
    size_t end;
    bool name; // an identifier, plain or quoted
    bool quoted;
};

bool isOrderWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string foldedText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// False for text the scanner cannot follow (an unclosed quote or comment).
bool orderTokens(std::string_view sql, std::vector<OrderToken>& out)
{
    for (size_t i = 0; i < sql.size();) {
        char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            // Comments are refused, closed or not: the pieces are trimmed and joined on one line,
            // where a "--" kept in the head would swallow the FROM after it.
            return false;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            return false;
        } else if (c == '\'') {
            size_t j = i + 1;
            for (; j < sql.size(); ++j)
                if (sql[j] == '\'' && !(j + 1 < sql.size() && sql[j + 1] == '\'' && ++j))
                    break;
            if (j >= sql.size())
                return false;
            out.push_back({"'", i, j + 1, false, false});
            i = j + 1;
        } else if (c == '"' || c == '`' || c == '[') {
            char close = c == '[' ? ']' : c;
            size_t j = sql.find(close, i + 1);
            if (j == std::string_view::npos)
                return false;
            out.push_back({foldedText(sql.substr(i + 1, j - i - 1)), i, j + 1, true, true});
            i = j + 1;
        } else if (isOrderWordCharacter(c)) {
            size_t j = i;
            while (j < sql.size() && isOrderWordCharacter(sql[j]))
                ++j;
            bool digit = std::isdigit(static_cast<unsigned char>(c));
            out.push_back({foldedText(sql.substr(i, j - i)), i, j, !digit, false});
            i = j;
        } else {
            out.push_back({std::string(1, c), i, i + 1, false, false});
            ++i;
        }
    }
    return true;
}

// A quoted "order" or "limit" is a name, never the keyword.
bool isOrderWord(const OrderToken& token, const char* word) { return !token.quoted && token.text == word; }

} // namespace

QueryOrderSplit::QueryOrderSplit(std::string_view sql)
{
    std::vector<OrderToken> all;
    if (!orderTokens(sql, all))
        return;
    while (!all.empty() && all.back().text == ";")
        all.pop_back();
    // The top level: one SELECT, its FROM, and the last ORDER BY.
    size_t select = all.size();
    // The token count stands for "not found" in all three positions.
    size_t from = all.size();
    size_t order = all.size();
    int depth = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const OrderToken& t = all[i];
        if (t.text == "(") {
            ++depth;
        } else if (t.text == ")") {
            if (--depth < 0)
                return;
        } else if (t.text == ";") {
            return;
        } else if (depth == 0) {
            if (isOrderWord(t, "select")) {
                // A second SELECT at the top level is refused; those in parentheses are not looked
                // at, so a leading WITH clause stays in the head.
                if (select != all.size())
                    return;
                select = i;
            } else if (isOrderWord(t, "from") && select != all.size() && from == all.size()) {
                from = i;
            } else if (isOrderWord(t, "union") || isOrderWord(t, "intersect") || isOrderWord(t, "except") ||
                       isOrderWord(t, "limit") || isOrderWord(t, "offset") || isOrderWord(t, "window") ||
                       isOrderWord(t, "collate") || isOrderWord(t, "nulls")) {
                // With LIMIT or OFFSET the order decides which rows come out, and a compound query
                // would need the added columns in each of its parts.
                return;
            } else if (isOrderWord(t, "by") && i > 0 && isOrderWord(all[i - 1], "order")) {
                order = i - 1;
            }
        }
    }
    if (depth != 0 || select == all.size() || from == all.size() || order == all.size() || order < from)
        return;

    // The aliases the main select list gives ("... AS name").
    std::unordered_set<std::string> aliases;
    // Depth matters here too: the "as" in "cast(a as text)" gives no alias.
    depth = 0;
    for (size_t i = select + 1; i < from; ++i) {
        if (all[i].text == "(")
            ++depth;
        else if (all[i].text == ")")
            --depth;
        else if (depth == 0 && isOrderWord(all[i], "as") && i + 1 < from && all[i + 1].name)
            aliases.insert(all[i + 1].text);
    }

    std::vector<Term> terms;
    std::string added;
    int addedCount = 0;
    // Skips the words ORDER and BY.
    size_t i = order + 2;
    while (i < all.size()) {
        // A comma inside a call also ends a piece, but that piece holds the opening parenthesis
        // and so fits neither form accepted below.
        size_t end = i;
        while (end < all.size() && all[end].text != ",")
            ++end;
        size_t last = end;
        Term term;
        if (last > i && (isOrderWord(all[last - 1], "asc") || isOrderWord(all[last - 1], "desc"))) {
            term.descending = isOrderWord(all[last - 1], "desc");
            --last;
        }
        size_t length = last - i;
        // A bare name that is no alias ends the attempt, even if it is a column of the table.
        if (length == 1 && all[i].name) {
            // A result column by its alias.
            if (!aliases.count(all[i].text))
                return;
            term.alias = all[i].text;
        } else if (length == 3 && all[i].name && all[i + 1].text == "." && all[i + 2].name) {
            added += ", " + std::string(sql.substr(all[i].begin, all[i + 2].end - all[i].begin));
            // The index counts added columns only: for "t.a, n, t.b" the added terms get 0 and 1,
            // and n gets none.
            term.added = addedCount++;
        } else {
            return;
        }
        terms.push_back(term);
        i = end + 1;
        // The last term ends at the token count itself, so this holds only when a comma is the
        // last token.
        if (end + 1 == all.size())
            return; // a trailing comma
    }
    if (terms.empty())
        return;

    size_t fromAt = all[from].begin;
    size_t orderAt = all[order].begin;
    std::string head(sql.substr(0, fromAt));
    while (!head.empty() && std::isspace(static_cast<unsigned char>(head.back())))
        head.pop_back();
    std::string body(sql.substr(fromAt, orderAt - fromAt));
    while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back())))
        body.pop_back();
    // The added text starts with its own ", " and so continues the select list; the space replaces
    // the whitespace trimmed before FROM.
    _unordered = head + added + " " + body;
    _terms = std::move(terms);
    _added = addedCount;
    _split = true;
}

} // namespace ZDatabase
