#pragma once
// Short ways to make the objects tests use and to read them back.
// Ownership: a helper never takes over an object handed to it; a test wraps
// what it owns in adopt() first, as in utf8(adopt(string->copy())).

#include "Foundation/String.h"
#include "Foundation/Value.h"

#include <string>
#include <vector>

namespace QuilloryTest {

inline ZFoundation::ObjPtr<ZFoundation::String> str(const char* text)
{
    return ZFoundation::adopt(ZFoundation::String::fromUTF8(text));
}
// The UTF-8 text of a String, or "<null>".
inline std::string utf8(const ZFoundation::String* s) { return s ? s->utf8() : std::string("<null>"); }
inline std::string utf8(const ZFoundation::ObjPtr<ZFoundation::String>& s) { return utf8(s.get()); }

inline ZFoundation::ObjPtr<ZFoundation::Value> num(int32_t v) { return ZFoundation::adopt(new ZFoundation::Value(v)); }

// Borrowed pointers of held objects, for APIs that take plain lists.
template <class T>
std::vector<ZFoundation::Object*> raw(const std::vector<ZFoundation::ObjPtr<T>>& objects)
{
    std::vector<ZFoundation::Object*> result;
    for (auto& o : objects)
        result.push_back(o.get());
    return result;
}

// Strings made from single-word texts: words("a b c").
inline std::vector<ZFoundation::ObjPtr<ZFoundation::String>> words(const std::string& text)
{
    std::vector<ZFoundation::ObjPtr<ZFoundation::String>> result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            result.push_back(str(text.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return result;
}

} // namespace QuilloryTest
