/*
 * Turns dot graphs and dot layouts into text and back. The two writers append tokens to one string
 * through the put helpers; the two readers pull them off in the same order through Tokens and stop
 * at the first one that does not fit. Writer and reader of a form must therefore change together.
 * Counts come before the items they count and are checked against the text that is left before
 * memory is taken for them. A reader that returns false may leave its output partly filled.
 */
#include "Layout/DotLayoutWire.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// The readers compare these whole, so a graph given to the layout reader, or a form with another
// header, is refused at the first token.
constexpr std::string_view kGraphHeader = "dot-graph-1";
constexpr std::string_view kResultHeader = "dot-layout-1";
// Far above what dot draws for one link.
constexpr size_t kMaximumPieces = 4096;
// 1,048,576 points for one piece; Tokens::count tightens this further by the length of the
// remaining text.
constexpr size_t kMaximumPoints = 1 << 20;

// Without a precision, hexadecimal to_chars writes the shortest text that gives the same double
// back: 10.0 becomes "1.4p+3", that is 1.25 times 8.
void putNumber(std::string& out, double value)
{
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::hex);
    out.push_back(' ');
    out.append(text, error == std::errc() ? end : text);
}

// The longest 64-bit value has 20 digits, so 32 characters always suffice and the error needs no
// check.
void putInteger(std::string& out, uint64_t value)
{
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    out.push_back(' ');
    out.append(text, end);
}

void putInteger(std::string& out, int64_t value)
{
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    out.push_back(' ');
    out.append(text, end);
}

// Starts a new line only for people reading the text; the reader treats a newline like a space.
void putWord(std::string& out, std::string_view word)
{
    out.push_back('\n');
    out.append(word);
}

// Walks once over the text without copying it. Each reading call consumes a token even when it
// fails, so a caller cannot try a second reading of the same token. The text must outlive this
// object and the views it hands out.
class Tokens {
public:
    explicit Tokens(std::string_view text) : _text(text) {}

    std::string_view next()
    {
        while (_at < _text.size() && isSpace(_text[_at]))
            ++_at;
        // At the end of the text start equals _at and the token is empty, which word, number and
        // integer refuse.
        size_t start = _at;
        while (_at < _text.size() && !isSpace(_text[_at]))
            ++_at;
        return _text.substr(start, _at - start);
    }
    bool word(std::string_view expected) { return next() == expected; }
    bool number(double& value)
    {
        std::string_view token = next();
        // The sign is taken off and put back by hand. from_chars would accept a minus of its own,
        // so "--1" has to be refused here or it would read as a number. Negating afterwards also
        // keeps -0.0 apart from 0.0.
        bool negative = !token.empty() && token.front() == '-';
        if (negative)
            token.remove_prefix(1);
        if (token.empty() || token.front() == '-' || token.front() == '+')
            return false;
        auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value, std::chars_format::hex);
        // The whole token must be used up, so "1.4p+3x" fails, and "inf" and "nan", which
        // from_chars reads, are refused as not finite.
        if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(value))
            return false;
        if (negative)
            value = -value;
        return true;
    }
    template <typename Integer> bool integer(Integer& value)
    {
        std::string_view token = next();
        auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        return !token.empty() && error == std::errc() && end == token.data() + token.size();
    }
    // A count no larger than `limit` and than the tokens left could hold.
    bool count(size_t& value, size_t limit, size_t tokensEach)
    {
        // A token takes at least one character and a separator, so the text left bounds how many
        // can follow. With " 1 2 3" left, 6 characters, (6 + 1) / 2 = 3 tokens fit: one node of
        // three tokens passes, two nodes fail. This keeps a short text with a huge count from
        // causing a huge allocation. The limit is tested first, which keeps the product small.
        return integer(value) && value <= limit && value * tokensEach <= (_text.size() - _at + 1) / 2;
    }
    bool atEnd() { return next().empty(); }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
    std::string_view _text;
    size_t _at = 0;
};

// Accepts 1 to 32 ASCII letters, digits, underscores or hyphens, compared directly so that the
// locale plays no part.
bool isEngineName(std::string_view name)
{
    if (name.empty() || name.size() > 32)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

} // namespace

// The engine name is written unchecked; readDotGraph is where a bad one is refused. One node 7 of
// 10 by 10 without links gives the tokens dot-graph-1 engine dot nodes 1 7 1.4p+3 1.4p+3 links 0
// end.
std::string writeDotGraph(const DotGraph& graph, std::string_view engine)
{
    std::string out(kGraphHeader);
    putWord(out, "engine ");
    out.append(engine);
    putWord(out, "nodes");
    putInteger(out, uint64_t(graph.nodes.size()));
    for (const auto& node : graph.nodes) {
        out.push_back('\n');
        putInteger(out, node.identifier);
        putNumber(out, node.size.width);
        putNumber(out, node.size.height);
    }
    putWord(out, "links");
    putInteger(out, uint64_t(graph.links.size()));
    for (const auto& link : graph.links) {
        out.push_back('\n');
        putInteger(out, uint64_t(link.source));
        putInteger(out, uint64_t(link.target));
    }
    putWord(out, "end\n");
    return out;
}

bool readDotGraph(std::string_view text, DotGraph& graph, std::string& engine)
{
    if (text.size() > kDotWireMaximumBytes)
        return false;
    Tokens in(text);
    graph = {};
    if (!in.word(kGraphHeader) || !in.word("engine"))
        return false;
    std::string_view name = in.next();
    if (!isEngineName(name))
        return false;
    engine = std::string(name);
    size_t count = 0;
    if (!in.word("nodes") || !in.count(count, kDotWireMaximumBytes, 3))
        return false;
    graph.nodes.resize(count);
    for (auto& node : graph.nodes)
        if (!in.integer(node.identifier) || !in.number(node.size.width) || !in.number(node.size.height))
            return false;
    if (!in.word("links") || !in.count(count, kDotWireMaximumBytes, 2))
        return false;
    graph.links.resize(count);
    // Links name their ends by position in the node list, not by identifier, so both must be below
    // the node count.
    for (auto& link : graph.links)
        if (!in.integer(link.source) || !in.integer(link.target) || link.source >= graph.nodes.size() ||
            link.target >= graph.nodes.size())
            return false;
    return in.word("end") && in.atEnd();
}

std::string writeDotLayoutResult(const DotLayoutResult& result)
{
    std::string out(kResultHeader);
    // A failure carries no sizes or counts, only the word between header and end.
    if (!result.succeeded) {
        putWord(out, "failed");
        putWord(out, "end\n");
        return out;
    }
    putWord(out, "contents");
    putNumber(out, result.contents.size.width);
    putNumber(out, result.contents.size.height);
    putWord(out, "origins");
    putInteger(out, uint64_t(result.origins.size()));
    for (const auto& origin : result.origins) {
        out.push_back('\n');
        putNumber(out, origin.x);
        putNumber(out, origin.y);
    }
    putWord(out, "splines");
    putInteger(out, uint64_t(result.splines.size()));
    for (const auto& pieces : result.splines) {
        putWord(out, "pieces");
        putInteger(out, uint64_t(pieces.size()));
        for (const auto& piece : pieces) {
            putWord(out, "piece");
            putInteger(out, uint64_t(piece.points.size()));
            putInteger(out, uint64_t(piece.hasEndArrow ? 1 : 0));
            putNumber(out, piece.endArrow.x);
            putNumber(out, piece.endArrow.y);
            for (const auto& point : piece.points) {
                putNumber(out, point.x);
                putNumber(out, point.y);
            }
        }
    }
    putWord(out, "end\n");
    return out;
}

// The caller passes the counts of the graph it sent, so origins and splines can be matched to
// nodes and links by position.
bool readDotLayoutResult(std::string_view text, size_t nodes, size_t links, DotLayoutResult& result)
{
    result = {};
    if (text.size() > kDotWireMaximumBytes)
        return false;
    Tokens in(text);
    if (!in.word(kResultHeader))
        return false;
    std::string_view kind = in.next();
    if (kind == "failed")
        return in.word("end") && in.atEnd();
    if (kind != "contents" || !in.number(result.contents.size.width) || !in.number(result.contents.size.height))
        return false;
    size_t count = 0;
    if (!in.word("origins") || !in.count(count, nodes, 2) || count != nodes)
        return false;
    result.origins.resize(count);
    for (auto& origin : result.origins)
        if (!in.number(origin.x) || !in.number(origin.y))
            return false;
    if (!in.word("splines") || !in.count(count, links, 2) || count != links)
        return false;
    result.splines.resize(count);
    for (auto& pieces : result.splines) {
        // Five is the least a piece takes: its word, point count, arrow flag and the two arrow
        // coordinates. `count` is reused at each level, which works because every vector is
        // resized before the next count is read.
        if (!in.word("pieces") || !in.count(count, kMaximumPieces, 5))
            return false;
        pieces.resize(count);
        for (auto& piece : pieces) {
            unsigned arrow = 0;
            if (!in.word("piece") || !in.count(count, kMaximumPoints, 2) || !in.integer(arrow) || arrow > 1 ||
                !in.number(piece.endArrow.x) || !in.number(piece.endArrow.y))
                return false;
            piece.hasEndArrow = arrow == 1;
            piece.points.resize(count);
            for (auto& point : piece.points)
                if (!in.number(point.x) || !in.number(point.y))
                    return false;
        }
    }
    if (!in.word("end") || !in.atEnd())
        return false;
    // Set last, so a layout cut short or followed by extra tokens never reads as succeeded.
    result.succeeded = true;
    return true;
}
