// A line-by-line reader: lines are unfolded (a leading space or tab
// continues the previous line), then each is NAME[;params]:value, with an
// optional "group." before the name. Only BEGIN, END, VERSION, UID, FN and N
// are looked at.

#include "Platform/Services/VCardParser.h"

#include "Platform/Core/UnicodeText.h"

#include <algorithm>
#include <optional>

namespace {

// A line after unfolding. `number` is the physical line it began on, counted from 1, so that
// messages point into the file as an editor shows it.
struct Line {
    std::string text;
    size_t number = 0;
};

// Accepts both CRLF and bare LF endings. Numbers count physical lines: "FN:An", " na", "UID:1"
// become "FN:Anna" with number 1 and "UID:1" with number 3.
std::vector<Line> unfoldedLines(std::string_view text)
{
    std::vector<Line> lines;
    size_t number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        ++number;
        start = end + 1;
        // Only one space or tab is dropped; further ones belong to the value. At the very start
        // there is no line to continue, so the text stands as a line of its own.
        if (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t') && !lines.empty())
            lines.back().text.append(raw.substr(1));
        else
            lines.push_back({std::string(raw), number});
    }
    return lines;
}

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// stay intact.
std::string upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return result;
}

// The name (upper case, group dropped) and the value; nullopt without a
// colon outside quoted parameter values.
std::optional<std::pair<std::string, std::string_view>> splitProperty(std::string_view line)
{
    // A colon inside quotes does not end the name part: FN;X="a:b":Ann has the value Ann. A quote
    // left open hides the later colons, and the line is then no property.
    bool quoted = false;
    size_t colon = std::string_view::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    // The first semicolon may lie in the value: in "N:Doe;Ann" it is at 5, so the colon at 1 ends
    // the name.
    std::string_view name = line.substr(0, std::min(colon, line.find(';')));
    if (size_t dot = name.find('.'); dot != std::string_view::npos)
        name.remove_prefix(dot + 1);
    return std::make_pair(upper(name), line.substr(colon + 1));
}

// The value's components split at unescaped `separator`, unescaped.
std::vector<std::string> components(std::string_view value, char separator)
{
    // Starting with one part means the result is never empty; an empty value gives one empty
    // string.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // Both bytes are consumed, so an escaped separator does not split: Doe\;Jr;Ann gives
        // "Doe;Jr" and "Ann". A backslash at the very end has nothing to escape and is kept.
        if (c == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            parts.back().push_back(next == 'n' || next == 'N' ? '\n' : next);
        } else if (c == separator)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

std::string unescaped(std::string_view value)
{
    std::string text;
    // Splitting at NUL and joining again leaves only the unescaping; unescaped NUL bytes disappear
    // on the way.
    for (const std::string& part : components(value, '\0'))
        text += part;
    return text;
}

// Gathers one card between its BEGIN and END. A non-empty `problem` condemns the card: parse()
// then passes no more properties and finish() gives no contact. When a property is repeated, the
// later value replaces the earlier.
struct CardBuilder {
    size_t firstLine = 0;
    std::string version;
    std::string uid;
    std::optional<std::string> formattedName;
    std::vector<std::string> name;
    std::string problem;

    void take(const std::string& property, std::string_view value)
    {
        if (property != "VERSION" && property != "UID" && property != "FN" && property != "N")
            return;
        if (value.size() > VCardParser::MaximumValueBytes) {
            problem = property + " is too long";
            return;
        }
        if (!Platform::isValidUTF8(value)) {
            problem = property + " is not UTF-8";
            return;
        }
        if (property == "VERSION")
            version = std::string(value);
        else if (property == "UID")
            uid = unescaped(value);
        else if (property == "FN")
            formattedName = unescaped(value);
        else
            name = components(value, ';');
    }

    // Each check runs only while `problem` is empty, so the first reason found is the one told. It
    // may set `problem` itself, which parse() reads after getting nullopt.
    std::optional<Contact> finish()
    {
        if (problem.empty() && version != "3.0" && version != "4.0")
            problem = version.empty() ? "no VERSION" : "unsupported VERSION " + version;
        if (problem.empty() && uid.empty())
            problem = "no UID";
        Contact contact;
        contact.identifier = uid;
        // The family name comes first: "Doe;Ann;;;" gives familyName "Doe" and givenName "Ann",
        // and the other components are not used.
        if (name.size() > 0)
            contact.familyName = Platform::utf8ToUTF16(name[0]);
        if (name.size() > 1)
            contact.givenName = Platform::utf8ToUTF16(name[1]);
        if (formattedName)
            contact.fullName = Platform::utf8ToUTF16(*formattedName);
        if (problem.empty() && contact.fullName.empty() && contact.givenName.empty() && contact.familyName.empty())
            problem = "no name";
        if (!problem.empty())
            return std::nullopt;
        return contact;
    }
};

std::string where(size_t line) { return "card at line " + std::to_string(line) + ": "; }

} // namespace

VCardParseResult VCardParser::parse(std::string_view text)
{
    VCardParseResult result;
    std::optional<CardBuilder> card;
    size_t cards = 0;
    size_t strayLines = 0;
    for (const Line& line : unfoldedLines(text)) {
        if (line.text.empty())
            continue;
        auto property = splitProperty(line.text);
        if (!card) {
            if (property && property->first == "BEGIN" && upper(property->second) == "VCARD") {
                // Counted at BEGIN, so cards that turn out bad use up the limit too.
                if (++cards > MaximumCards) {
                    result.problems.push_back("more than " + std::to_string(MaximumCards) + " cards; the rest skipped");
                    return result;
                }
                card.emplace();
                card->firstLine = line.number;
            } else
                ++strayLines;
            continue;
        }
        if (!property) {
            // The card stays open after a fault, so its remaining lines up to END are not counted
            // as stray.
            if (card->problem.empty())
                card->problem = "line " + std::to_string(line.number) + " is not a property";
            continue;
        }
        // The inner BEGIN opens nothing. The next END closes the outer card, and whatever follows,
        // the second END included, counts as stray.
        if (property->first == "BEGIN") {
            if (card->problem.empty())
                card->problem = "a card inside a card";
            continue;
        }
        if (property->first == "END") {
            if (std::optional<Contact> contact = card->finish())
                result.contacts.push_back(std::move(*contact));
            else
                result.problems.push_back(where(card->firstLine) + card->problem);
            card.reset();
            continue;
        }
        if (card->problem.empty())
            card->take(property->first, property->second);
    }
    if (card)
        result.problems.push_back(where(card->firstLine) + "no END");
    if (strayLines)
        result.problems.push_back(std::to_string(strayLines) + " lines outside any card ignored");
    return result;
}
