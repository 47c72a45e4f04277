#pragma once
// Builds one tree of Dictionary, Array, String and Value from the events of
// the streamed JSON reader. A container is made when it closes, so that it
// is sized for what it holds. The top level must be an object or an array;
// once it closes, `root` holds it and any further value is refused.

#include "Foundation/JSONBridge.h"
#include "Platform/Core/JSON.h"

#include <vector>

namespace ZFoundation {

class JSONTreeBuilder : public Platform::JSONHandler {
public:
    explicit JSONTreeBuilder(JSONNulls nulls) : _nulls(nulls) {}
    ObjPtr<Object> root;

    // Whether a container is open (the tree is not finished).
    bool isOpen() const { return !_open.empty(); }

    bool null() override;
    bool boolean(bool value) override { return add(adopt(new Value(value))); }
    bool integer(int64_t value) override { return add(adopt(new Value(value))); }
    bool number(double value) override { return add(adopt(new Value(value))); }
    bool string(std::string&& utf8) override { return add(adopt(String::fromUTF8(utf8))); }
    bool key(std::string&& utf8) override;
    bool startObject() override { return open(true); }
    bool startArray() override { return open(false); }
    bool endObject() override { return close(); }
    bool endArray() override { return close(); }

private:
    struct Frame {
        bool isObject;
        ObjPtr<String> key;
        std::vector<ObjPtr<String>> keys;
        std::vector<ObjPtr<Object>> values;
    };

    bool add(ObjPtr<Object> object);
    bool open(bool isObject);
    bool close();

    JSONNulls _nulls;
    std::vector<Frame> _open;
};

} // namespace ZFoundation
