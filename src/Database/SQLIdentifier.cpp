/*
 * Checks names character by character against ASCII ranges, so letters outside ASCII fail. The
 * list check cuts its text at commas and hands each piece, stripped of outer spaces, to the
 * single-name check. Quoting is a separate step and tests nothing.
 */
#include "Database/SQLIdentifier.h"

#include "Foundation/String.h"

namespace ZDatabase {

namespace {
bool isIdentifierStart(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool isIdentifierPart(char16_t c) { return isIdentifierStart(c) || (c >= u'0' && c <= u'9'); }
std::u16string_view trimmed(std::u16string_view s)
{
    while (!s.empty() && s.front() == u' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == u' ')
        s.remove_suffix(1);
    return s;
}
} // namespace

bool isSQLIdentifier(std::u16string_view name)
{
    if (name.empty() || !isIdentifierStart(name.front()))
        return false;
    for (char16_t c : name)
        if (!isIdentifierPart(c))
            return false;
    return true;
}

bool isSQLIdentifier(const ZFoundation::String* name) { return name && isSQLIdentifier(name->text()); }

bool isSQLIdentifierList(std::u16string_view text)
{
    for (;;) {
        size_t comma = text.find(u',');
        // Without a comma, substr takes the whole rest. "a, b" passes as "a" and "b"; "a," and
        // empty text fail, since an empty piece is no identifier.
        if (!isSQLIdentifier(trimmed(text.substr(0, comma))))
            return false;
        if (comma == std::u16string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
}

std::u16string quotedIdentifier(std::u16string_view name)
{
    std::u16string out;
    out.reserve(name.size() + 2);
    out += u'`';
    out += name;
    out += u'`';
    return out;
}

} // namespace ZDatabase
