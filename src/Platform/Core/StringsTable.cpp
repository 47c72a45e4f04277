/*
 * Finds localised texts: the environment gives an ordered list of language folders, and the first
 * table that holds the key answers. A file's bytes go through decode to UTF-16 and then through
 * Parser, which yields a whole table or nothing. localizedText keeps each outcome, failures
 * included, in a cache guarded by one mutex, so a file changed later is not read again.
 */
#include "Platform/Core/StringsTable.h"

#include "Platform/Core/RegularFile.h"
#include "Platform/Core/UnicodeText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace Platform {

namespace {

// A two-byte mark decides the byte order of UTF-16; without one the bytes count as UTF-8, less an
// optional three-byte mark. For example, FF FE 41 00 gives "A". A lone last byte of UTF-16 is
// dropped.
std::u16string decode(const std::string& bytes)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        bool little = byte(0) == 0xFF;
        std::u16string text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(little ? byte(i) | (byte(i + 1) << 8) : (byte(i) << 8) | byte(i + 1)));
        return text;
    }
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    return utf8ToUTF16(std::string_view(bytes).substr(start));
}

class Parser {
public:
    explicit Parser(std::u16string text) : _text(std::move(text)) {}

    // Reads one entry per turn: a key, then ';' alone or '=' with a value and ';'. A later entry
    // with the same key replaces the earlier one, and a break in the form discards the entries
    // read so far.
    std::optional<StringsTable> parse()
    {
        StringsTable table;
        while (skipSpaceAndComments()) {
            std::u16string key, value;
            if (!readString(key) || !skipSpaceAndComments())
                return std::nullopt;
            if (peek() == u';') {
                value = key; // "key"; stands for "key" = "key";
            } else {
                if (peek() != u'=')
                    return std::nullopt;
                ++_pos;
                if (!skipSpaceAndComments() || !readString(value) || !skipSpaceAndComments() || peek() != u';')
                    return std::nullopt;
            }
            ++_pos;
            table[key] = value;
        }
        // The loop ends alike at the end of the text and in an unterminated comment; only _failed
        // tells them apart.
        return _failed ? std::nullopt : std::optional<StringsTable>(std::move(table));
    }

private:
    // Gives 0 past the end, which matches none of the characters the parser compares it with.
    char16_t peek() const { return _pos < _text.size() ? _text[_pos] : 0; }
    bool atEnd() const { return _pos >= _text.size(); }

    // False at the end of the text (or in an unterminated comment).
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            char16_t c = _text[_pos];
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xFEFF) {
                ++_pos;
            } else if (_text.compare(_pos, 2, u"//") == 0) {
                size_t end = _text.find(u'\n', _pos);
                _pos = end == std::u16string::npos ? _text.size() : end + 1;
            } else if (_text.compare(_pos, 2, u"/*") == 0) {
                size_t end = _text.find(u"*/", _pos + 2);
                if (end == std::u16string::npos) {
                    _failed = true;
                    _pos = _text.size();
                    return false;
                }
                _pos = end + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    // The slash is a bare character, so "//" starts a comment only where a token may begin: a//b
    // is one word.
    static bool isBareCharacter(char16_t c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
               c == u'.' || c == u'$' || c == u':' || c == u'/' || c == u'-';
    }

    // Appends to `out`, which the caller passes in empty. A bare word needs at least one
    // character, while "" in quotes is a valid empty string.
    bool readString(std::u16string& out)
    {
        if (peek() != u'"') {
            size_t start = _pos;
            while (!atEnd() && isBareCharacter(_text[_pos]))
                ++_pos;
            out = _text.substr(start, _pos - start);
            return !out.empty();
        }
        ++_pos;
        while (!atEnd()) {
            char16_t c = _text[_pos++];
            if (c == u'"')
                return true;
            if (c != u'\\') {
                out.push_back(c);
                continue;
            }
            if (atEnd())
                return false;
            char16_t e = _text[_pos++];
            switch (e) {
            case u'n': out.push_back(u'\n'); break;
            case u't': out.push_back(u'\t'); break;
            case u'r': out.push_back(u'\r'); break;
            case u'U':
            case u'u': {
                // Takes one to four hex digits and stops at the first other character, which stays
                // in the text: \U41; gives "A" and then ';'. A character beyond U+FFFF needs two
                // escapes, one for each surrogate.
                char16_t code = 0;
                int digits = 0;
                for (; digits < 4 && !atEnd(); ++digits) {
                    char16_t h = _text[_pos];
                    int v = h >= u'0' && h <= u'9' ? h - u'0'
                            : h >= u'a' && h <= u'f' ? h - u'a' + 10
                            : h >= u'A' && h <= u'F' ? h - u'A' + 10
                                                     : -1;
                    if (v < 0)
                        break;
                    code = static_cast<char16_t>(code * 16 + v);
                    ++_pos;
                }
                if (digits == 0)
                    return false;
                out.push_back(code);
                break;
            }
            default: out.push_back(e); break;
            }
        }
        return false;
    }

    std::u16string _text;
    size_t _pos = 0;
    bool _failed = false;
};

// Cuts off the encoding and modifier, then adds the name as given, with a hyphen, and as the bare
// language, skipping names already listed. "pt_BR.UTF-8" gives pt_BR, pt-BR and pt.
void addLanguage(std::vector<std::string>& languages, std::string name)
{
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return;
    auto add = [&](const std::string& n) {
        if (std::find(languages.begin(), languages.end(), n) == languages.end())
            languages.push_back(n);
    };
    add(name);
    size_t separator = name.find_first_of("_-");
    if (separator != std::string::npos) {
        std::string hyphenated = name;
        hyphenated[separator] = '-';
        add(hyphenated);
        add(name.substr(0, separator));
    }
}

} // namespace

std::optional<StringsTable> parseStringsFile(const std::string& bytes) { return Parser(decode(bytes)).parse(); }

std::vector<std::string> preferredLanguages()
{
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string entries = list;
        // With `<=`, an empty list or a trailing colon yields one empty entry, which addLanguage
        // ignores; `end + 1` then passes the size and ends the loop.
        for (size_t start = 0; start <= entries.size();) {
            size_t end = entries.find(':', start);
            if (end == std::string::npos)
                end = entries.size();
            addLanguage(languages, entries.substr(start, end - start));
            start = end + 1;
        }
    }
    // Only the first of these that is set and not empty counts, and its names follow those from
    // LANGUAGE.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            addLanguage(languages, value);
            break;
        }
    }
    addLanguage(languages, "en");
    addLanguage(languages, "Base");
    return languages;
}

std::optional<std::u16string> localizedText(const std::string& resourceDirectory, const std::string& table,
                                            const std::u16string& key)
{
    static std::mutex mutex;
    static std::map<std::string, std::optional<StringsTable>> cache;
    if (table.empty() || table.find('/') != std::string::npos || table == "." || table == "..")
        return std::nullopt;
    // Held through the file reads as well, so two threads cannot load the same table twice.
    std::lock_guard lock(mutex);
    for (const std::string& language : preferredLanguages()) {
        std::string path = resourceDirectory + "/" + language + ".lproj/" + table + ".strings";
        auto it = cache.find(path);
        if (it == cache.end()) {
            std::string bytes;
            std::optional<StringsTable> loaded;
            // A missing file passes silently and the next language is tried; other read errors are
            // printed. Either way the empty result is cached, so the message appears once per
            // path.
            if (FileRead read = readRegularFile(path, bytes))
                loaded = parseStringsFile(bytes);
            else if (read.error != FileReadError::Missing)
                std::fprintf(stderr, "Strings table %s\n", read.message.c_str());
            it = cache.emplace(path, std::move(loaded)).first;
        }
        if (it->second) {
            auto entry = it->second->find(key);
            if (entry != it->second->end())
                return entry->second;
        }
    }
    return std::nullopt;
}

} // namespace Platform
