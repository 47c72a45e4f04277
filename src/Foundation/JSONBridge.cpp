#include "Foundation/JSONBridge.h"

#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Platform/Core/JSON.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZFoundation {

namespace {

bool isKind(const Object* object, const FoundationClass& kind)
{
    return object && object->getClass()->isSubclassOf(&kind);
}

// The object to write for `object` (a provider's tree), or null when it has no JSON form.
ObjPtr<Object> jsonForm(Object* object, JSONNulls nulls)
{
    if (!object)
        return {};
    if (object == Null::null())
        return nulls == JSONNulls::Keep ? object : ObjPtr<Object>();
    if (isKind(object, Dictionary::ownClass()) || isKind(object, Array::ownClass()) ||
        isKind(object, String::ownClass()))
        return object;
    if (isKind(object, Value::ownClass())) {
        auto* value = static_cast<Value*>(object);
        if (!value->isInteger() && !std::isfinite(value->doubleValue().second))
            return {};
        return object;
    }
    if (auto* provider = dynamic_cast<const JSONProvider*>(object)) {
        auto tree = adopt(provider->toJSON());
        if (tree && dynamic_cast<const JSONProvider*>(tree.get()) == nullptr)
            return jsonForm(tree.get(), nulls);
    }
    return {};
}

// False when the tree cannot be written (too deep, which includes cycles,
// or a key that is not a String).
bool write(Platform::JSONWriter& writer, Object* object, size_t depth, JSONNulls nulls)
{
    if (object == Null::null()) {
        writer.null();
        return true;
    }
    if (isKind(object, String::ownClass())) {
        writer.string(static_cast<String*>(object)->utf8());
        return true;
    }
    if (isKind(object, Value::ownClass())) {
        auto* value = static_cast<Value*>(object);
        switch (value->storage()) {
        // Booleans go out as 1 and 0: the sync peer reads numbers.
        case Value::Storage::Bool:
        case Value::Storage::Int32:
        case Value::Storage::Int64: writer.integer(value->longLongValue()); break;
        case Value::Storage::Float:
        case Value::Storage::Double: writer.number(value->doubleValue().second); break;
        }
        return true;
    }
    if (depth >= kJSONMaxDepth)
        return false;
    if (isKind(object, Array::ownClass())) {
        writer.beginArray();
        for (Object* element : *static_cast<Array*>(object)) {
            ObjPtr<Object> form = jsonForm(element, nulls);
            if (form && !write(writer, form.get(), depth + 1, nulls))
                return false;
        }
        writer.endArray();
        return true;
    }
    writer.beginObject();
    for (const auto& entry : static_cast<Dictionary*>(object)->entries()) {
        ObjPtr<Object> form = jsonForm(entry.value(), nulls);
        if (!form)
            continue;
        if (!isKind(entry.key(), String::ownClass()))
            return false;
        writer.key(static_cast<String*>(entry.key())->utf8());
        if (!write(writer, form.get(), depth + 1, nulls))
            return false;
    }
    writer.endObject();
    return true;
}

std::optional<std::string> jsonText(Object* object, JSONNulls nulls)
{
    if (!isKind(object, Dictionary::ownClass()) && !isKind(object, Array::ownClass()))
        return std::nullopt;
    Platform::JSONWriter writer;
    if (!write(writer, object, 0, nulls))
        return std::nullopt;
    return writer.text();
}

// Builds the tree while the reader walks the text. A container is made
// when it closes, so that it is sized for what it holds.
class TreeBuilder : public Platform::JSONHandler {
public:
    explicit TreeBuilder(JSONNulls nulls) : _nulls(nulls) {}
    ObjPtr<Object> root;

    bool null() override
    {
        if (_nulls == JSONNulls::Keep)
            return add(Null::null());
        if (_open.empty())
            return false;
        _open.back().key.reset(); // the entry is left out
        return true;
    }
    bool boolean(bool value) override { return add(adopt(new Value(value))); }
    bool integer(int64_t value) override { return add(adopt(new Value(value))); }
    bool number(double value) override { return add(adopt(new Value(value))); }
    bool string(std::string&& utf8) override { return add(adopt(String::fromUTF8(utf8))); }
    bool key(std::string&& utf8) override
    {
        _open.back().key = adopt(String::fromUTF8(utf8));
        return true;
    }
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

    bool add(ObjPtr<Object> object)
    {
        if (_open.empty())
            return false; // the top level must be an object or an array
        Frame& frame = _open.back();
        if (frame.isObject) {
            if (!frame.key)
                return false;
            frame.keys.push_back(std::move(frame.key));
        }
        frame.values.push_back(std::move(object));
        return true;
    }
    bool open(bool isObject)
    {
        if (_open.empty() && root)
            return false;
        _open.push_back(Frame{isObject, {}, {}, {}});
        return true;
    }
    bool close()
    {
        Frame frame = std::move(_open.back());
        _open.pop_back();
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

    JSONNulls _nulls;
    std::vector<Frame> _open;
};

} // namespace

Data* jsonDataFromObject(Object* object)
{
    auto text = jsonText(object, JSONNulls::Omit);
    return text ? new Data(text->data(), text->size(), true) : nullptr;
}

String* jsonStringFromObject(Object* object, JSONNulls nulls)
{
    auto text = jsonText(object, nulls);
    return text ? String::fromUTF8(*text) : nullptr;
}

Object* objectFromJSONText(std::string_view utf8, JSONNulls nulls)
{
    TreeBuilder builder(nulls);
    if (!Platform::JSONReader::read(utf8, builder) || !builder.root)
        return nullptr;
    return builder.root.leak();
}

Object* objectFromJSONString(const String* text, JSONNulls nulls)
{
    if (!text)
        return nullptr;
    return objectFromJSONText(text->utf8(), nulls);
}

} // namespace ZFoundation
