/*
 * Turns reader events into a tree by keeping a stack of open frames. open pushes a frame, add puts
 * each finished value into the innermost one, and close pops it, builds the container and adds
 * that to its parent or makes it the root. A false result refuses the event.
 */
#include "Foundation/JSONTreeBuilder.h"

#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"

#include <algorithm>

namespace ZFoundation {

bool JSONTreeBuilder::null()
{
    if (_nulls == JSONNulls::Keep)
        return add(Null::null());
    if (_open.empty())
        return false;
    _open.back().key.reset(); // the entry is left out
    return true;
}

bool JSONTreeBuilder::key(std::string&& utf8)
{
    if (_open.empty())
        return false;
    _open.back().key = adopt(String::fromUTF8(utf8));
    return true;
}

bool JSONTreeBuilder::add(ObjPtr<Object> object)
{
    if (_open.empty())
        return false; // the top level must be an object or an array
    Frame& frame = _open.back();
    if (frame.isObject) {
        if (!frame.key)
            return false;
        // Moving the key out empties frame.key, so keys and values stay equally long and a second
        // value without a new key is refused.
        frame.keys.push_back(std::move(frame.key));
    }
    frame.values.push_back(std::move(object));
    return true;
}

bool JSONTreeBuilder::open(bool isObject)
{
    if (_open.empty() && root)
        return false;
    _open.push_back(Frame{isObject, {}, {}, {}});
    return true;
}

bool JSONTreeBuilder::close()
{
    if (_open.empty())
        return false;
    Frame frame = std::move(_open.back());
    _open.pop_back();
    // An empty container still asks for a capacity of 1.
    size_t count = std::max<size_t>(frame.values.size(), 1);
    ObjPtr<Object> container;
    if (frame.isObject) {
        auto dictionary = adopt(new Dictionary(count));
        for (size_t i = 0; i < frame.values.size(); ++i)
            dictionary->setObjectForKey(frame.keys[i].get(), frame.values[i].get());
        container = dictionary;
    } else {
        auto array = adopt(new Array(count));
        for (auto& value : frame.values)
            array->addObject(value.get());
        container = array;
    }
    if (_open.empty()) {
        root = container;
        return true;
    }
    return add(std::move(container));
}

} // namespace ZFoundation
