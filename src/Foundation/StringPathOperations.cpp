/*
 * Path methods that work on the text alone, apart from the one that reads a file. They first trim
 * trailing slashes through a view, then cut at the last slash or dot, and copy the piece into a
 * new String.
 */
#include "Foundation/String.h"

#include "Platform/Core/RegularFile.h"
#include "Platform/Core/UnicodeText.h"

namespace ZFoundation {

namespace {

std::u16string_view withoutTrailingSlashes(std::u16string_view path)
{
    // Stopping at one character keeps the root: "///" becomes "/", and an empty path stays empty.
    while (path.size() > 1 && path.back() == u'/')
        path.remove_suffix(1);
    return path;
}

// Where the last component of a path without trailing slashes starts.
size_t lastComponentStart(std::u16string_view path)
{
    size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? 0 : slash + 1;
}

String* make(std::u16string_view text) { return new String(std::u16string(text)); }

} // namespace

String* String::lastPathComponent() const
{
    std::u16string_view path = withoutTrailingSlashes(_text);
    // The root has nothing after its slash, so the general case would give an empty name.
    if (path == u"/")
        return make(path);
    return make(path.substr(lastComponentStart(path)));
}

String* String::stringByDeletingLastPathComponent() const
{
    std::u16string_view path = withoutTrailingSlashes(_text);
    size_t slash = path.rfind(u'/');
    if (slash == std::u16string_view::npos)
        return make(u"");
    // The only slash left is the root's, as in "/usr", whose parent is "/" and not "".
    if (slash == 0)
        return make(u"/");
    // Trims again for doubled slashes: "a//b" is cut to "a/" and then to "a".
    return make(withoutTrailingSlashes(path.substr(0, slash)));
}

String* String::stringByDeletingPathExtension() const
{
    std::u16string_view path = withoutTrailingSlashes(_text);
    size_t dot = path.rfind(u'.');
    size_t start = lastComponentStart(path);
    // `dot <= start` covers a dot that leads the name, as in "/x/.profile" (both 3), and one in an
    // earlier directory, as in "a.b/c" (1 against 4).
    if (dot == std::u16string_view::npos || dot <= start)
        return make(path);
    return make(path.substr(0, dot));
}

String* String::stringByAppendingPathExtension(const String* extension) const
{
    std::u16string text(withoutTrailingSlashes(_text));
    text += u'.';
    if (extension)
        text += extension->_text;
    return new String(std::move(text));
}

String* String::initWithContentsOfFile(const String* path)
{
    if (!path)
        return nullptr;
    std::string bytes;
    if (!Platform::readRegularFile(path->utf8(), bytes) || !Platform::isValidUTF8(bytes))
        return nullptr;
    return fromUTF8(bytes);
}

} // namespace ZFoundation
