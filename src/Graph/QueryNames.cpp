/*
 * Cuts SQL text into lower-case tokens, then reads them in passes. One finds where the closing
 * ORDER BY starts, and the names before that point form the set for mentions beyond the order; the
 * last collects the names, the sources and the use of positions. The tokens are then dropped, and
 * the lookups fold their argument the same way before they compare.
 */
#include "Graph/QueryNames.h"

#include <cctype>

namespace ZDatabase {

namespace {

struct Token {
    std::string text; // identifiers folded to lower case
    bool identifier;
};

// The ctype functions are undefined for negative values, so a char goes through unsigned char
// first.
bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::vector<Token> tokens(std::string_view sql)
{
    std::vector<Token> out;
    for (size_t i = 0; i < sql.size();) {
        char c = sql[i];
        if (c == '\'') {
            // A string literal; '' stands for a quote inside it.
            for (++i; i < sql.size(); ++i)
                if (sql[i] == '\'' && !(i + 1 < sql.size() && sql[i + 1] == '\'' && ++i))
                    break;
            ++i;
            // The placeholder keeps the literal's neighbours apart and, being no identifier,
            // enters no set.
            out.push_back({"'", false});
        } else if (c == '"' || c == '`' || c == '[') {
            char close = c == '[' ? ']' : c;
            size_t end = sql.find(close, i + 1);
            // An unclosed name runs to the end of the text; i then lands past the size, which ends
            // the loop.
            if (end == std::string_view::npos)
                end = sql.size();
            std::string name(sql.substr(i + 1, end - i - 1));
            for (char& ch : name)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            out.push_back({name, true});
            i = end + 1;
        } else if (isWordCharacter(c)) {
            size_t end = i;
            while (end < sql.size() && isWordCharacter(sql[end]))
                ++end;
            std::string word(sql.substr(i, end - i));
            for (char& ch : word)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // A word that starts with a digit is a number: 12 enters no set, but can count as a
            // position.
            out.push_back({word, !std::isdigit(static_cast<unsigned char>(c))});
            i = end;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else {
            out.push_back({std::string(1, c), false});
            ++i;
        }
    }
    return out;
}

} // namespace

QueryNames::QueryNames(std::string_view sql)
{
    std::vector<Token> all = tokens(sql);
    // The closing ORDER BY: the last one outside parentheses, unless a LIMIT
    // follows it (the order then decides which rows are yielded).
    size_t closingOrder = all.size();
    int depth = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].text == "(")
            ++depth;
        else if (all[i].text == ")")
            --depth;
        else if (depth == 0 && all[i].text == "by" && i > 0 && all[i - 1].text == "order")
            closingOrder = i - 1;
        else if (depth == 0 && (all[i].text == "limit" || all[i].text == "offset"))
            closingOrder = all.size();
    }
    // In "select a from t order by b" the boundary is token 4, so b stays out; with "limit 5"
    // appended it moves to the end and b enters.
    for (size_t i = 0; i < closingOrder; ++i)
        if (all[i].identifier)
            _namesBeyondOrder.insert(all[i].text);
    bool inOrderBy = false;
    for (size_t i = 0; i < all.size(); ++i) {
        const Token& t = all[i];
        if (t.identifier)
            _names.insert(t.text);
        // A name before a dot is a qualifier: in "order by t.a, t.b" the second t follows a comma
        // but is no source.
        bool followedByDot = i + 1 < all.size() && all[i + 1].text == ".";
        if (t.identifier && i > 0 && !followedByDot &&
            (all[i - 1].text == "from" || all[i - 1].text == "join" || all[i - 1].text == ","))
            _sources.push_back(t.text);
        // LIMIT ends the state, so the 5 of "order by a limit 5" is not taken for a position.
        if (t.text == "by" && i > 0 && all[i - 1].text == "order")
            inOrderBy = true;
        else if (t.text == "limit" || t.text == ")")
            inOrderBy = false;
        else if (inOrderBy && !t.identifier && !t.text.empty() && std::isdigit(static_cast<unsigned char>(t.text[0])))
            _ordersByPosition = true;
    }
}

std::string QueryNames::folded(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool QueryNames::mentions(std::string_view name) const { return _names.count(folded(name)) != 0; }

bool QueryNames::mentionsBeyondOrder(std::string_view name) const
{
    return _namesBeyondOrder.count(folded(name)) != 0;
}

int QueryNames::sourceCount(std::string_view table) const
{
    // "from t join t" answers 2 for T.
    std::string name = folded(table);
    int count = 0;
    for (const std::string& source : _sources)
        count += source == name;
    return count;
}

} // namespace ZDatabase
