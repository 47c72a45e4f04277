/*
 * Merges the string tables of the wanted languages into one map and answers lookups from it. The
 * language list is built from environment variables, each language's file is parsed into keys and
 * values, and a key missing in one language is filled from a later one. The shared object loads
 * its tables once, on first use, so lookups do no file work and a later change of the environment
 * has no effect on them.
 */
#include "Platform/Kit/LocalizedText.h"

#include "Platform/Kit/AssetCatalog.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cctype>

#include <cstdlib>

namespace Kit {

const LocalizedText& LocalizedText::shared()
{
    // Never deleted, so the texts stay usable while other static objects are destroyed at exit.
    static auto* texts = new LocalizedText(AssetCatalog::resourcesDirectory(), preferredLanguages());
    return *texts;
}

LocalizedText::LocalizedText(const std::string& directory, const std::vector<std::string>& languages)
{
    // Earlier languages win, so read them last.
    std::vector<std::string> order(languages.rbegin(), languages.rend());
    // With the languages de and en, the en table is read first and de then overwrites the keys
    // both have. A missing file is passed over, so a regional code without a table of its own
    // falls through to the general language.
    for (const std::string& language : order) {
        QFile file(QString::fromStdString(directory + "/" + language + ".lproj/Localizable.strings"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        for (auto& [key, value] : parseTable(std::string_view(bytes.constData(), size_t(bytes.size()))))
            _texts[key] = value;
    }
}

std::u16string LocalizedText::lookup(std::string_view key) const
{
    auto it = _texts.find(key);
    if (it != _texts.end())
        return it->second;
    return QString::fromUtf8(key.data(), qsizetype(key.size())).toStdU16String();
}

namespace {
class TableReader {
public:
    explicit TableReader(std::string_view text) : _text(text) {}

    void skipSpaceAndComments()
    {
        while (_pos < _text.size()) {
            // The cast matters because std::isspace is undefined for negative values, which UTF-8
            // bytes above 127 have where char is signed.
            if (std::isspace(static_cast<unsigned char>(_text[_pos]))) {
                ++_pos;
            } else if (_text.substr(_pos, 2) == "//") {
                size_t end = _text.find('\n', _pos);
                _pos = end == std::string_view::npos ? _text.size() : end;
            } else if (_text.substr(_pos, 2) == "/*") {
                size_t end = _text.find("*/", _pos + 2);
                _pos = end == std::string_view::npos ? _text.size() : end + 2;
            } else {
                return;
            }
        }
    }
    bool accept(char c)
    {
        skipSpaceAndComments();
        if (_pos < _text.size() && _text[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }
    // A quoted string with \" \\ \n \t escapes; false when there is none.
    bool quoted(std::string& out)
    {
        out.clear();
        if (!accept('"'))
            return false;
        while (_pos < _text.size()) {
            char c = _text[_pos++];
            if (c == '"')
                return true;
            if (c == '\\' && _pos < _text.size()) {
                char e = _text[_pos++];
                // A character other than n or t stands for itself, which covers the escaped quote
                // and backslash.
                out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                out += c;
            }
        }
        // The text ended before the closing quote. The position is now at the end, so the loop in
        // parseTable stops.
        return false;
    }
    bool atEnd()
    {
        skipSpaceAndComments();
        return _pos >= _text.size();
    }
    // Skips to after the next ';' to recover from a bad entry.
    void skipEntry()
    {
        size_t end = _text.find(';', _pos);
        _pos = end == std::string_view::npos ? _text.size() : end + 1;
    }

private:
    std::string_view _text;
    size_t _pos = 0;
};
} // namespace

std::map<std::string, std::u16string, std::less<>> LocalizedText::parseTable(std::string_view text)
{
    std::map<std::string, std::u16string, std::less<>> table;
    TableReader reader(text);
    std::string key, value;
    while (!reader.atEnd()) {
        // The chain stops at the first part that fails, having moved past those that matched.
        // skipEntry goes on from there, which guarantees progress. A repeated key keeps its last
        // value.
        if (reader.quoted(key) && reader.accept('=') && reader.quoted(value) && reader.accept(';'))
            table[key] = QString::fromStdString(value).toStdU16String();
        else
            reader.skipEntry();
    }
    return table;
}

std::vector<std::string> LocalizedText::preferredLanguages()
{
    std::vector<std::string> languages;
    auto add = [&](std::string code) {
        // From de_AT.UTF-8 this leaves de_AT, which is then added as de_AT and de, so the general
        // language backs up the regional one.
        code = code.substr(0, code.find_first_of(".@"));
        if (code.empty() || code == "C" || code == "POSIX")
            return;
        for (std::string c : {code, code.substr(0, code.find('_'))})
            if (std::find(languages.begin(), languages.end(), c) == languages.end())
                languages.push_back(c);
    };
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string all(list);
        for (size_t start = 0; start <= all.size();) {
            size_t end = all.find(':', start);
            add(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) {
            add(value);
            break;
        }
    if (std::find(languages.begin(), languages.end(), "en") == languages.end())
        languages.push_back("en");
    return languages;
}

} // namespace Kit
