/*
 * Converts object trees to compact JSON text and back. On the way out, jsonText checks the root
 * and write recurses through the containers, asking jsonForm about each child before emitting
 * anything for it, so an entry without a JSON form leaves no trace. On the way in, the reader
 * streams events into a JSONTreeBuilder, whose finished root goes to the caller.
 */
#include "Foundation/JSONBridge.h"

#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Foundation/JSONTreeBuilder.h"
#include "Platform/Core/JSON.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZFoundation {

namespace {

// Answers false for null, so a missing child or key can be passed unchecked.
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
        // Only floating-point storage can hold NaN or infinity, which JSON cannot spell.
        auto* value = static_cast<Value*>(object);
        if (!value->isInteger() && !std::isfinite(value->doubleValue().second))
            return {};
        return object;
    }
    if (auto* provider = dynamic_cast<const JSONProvider*>(object)) {
        // A result that is itself a provider is refused, so the recursion goes one step at most
        // and two providers cannot keep handing each other back.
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
    // Only containers count against the limit. The root has depth 0, so 512 nested containers pass
    // and the 513th fails, while scalars inside the 512th are still written.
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
    // What is left must be a Dictionary: jsonText admits no other root, and children have passed
    // jsonForm.
    writer.beginObject();
    for (const auto& entry : static_cast<Dictionary*>(object)->entries()) {
        ObjPtr<Object> form = jsonForm(entry.value(), nulls);
        if (!form)
            continue;
        // Checked after the value, so a key that is not a String fails the write only when its
        // entry would have been written.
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
    // A provider passed as the root is not asked for its tree; only those met inside a container
    // are.
    if (!isKind(object, Dictionary::ownClass()) && !isKind(object, Array::ownClass()))
        return std::nullopt;
    Platform::JSONWriter writer;
    if (!write(writer, object, 0, nulls))
        return std::nullopt;
    return writer.text();
}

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
    JSONTreeBuilder builder(nulls);
    if (!Platform::JSONReader::read(utf8, builder) || !builder.root)
        return nullptr;
    // Gives the builder's reference to the caller, who owns the new tree.
    return builder.root.leak();
}

Object* objectFromJSONString(const String* text, JSONNulls nulls)
{
    if (!text)
        return nullptr;
    return objectFromJSONText(text->utf8(), nulls);
}

} // namespace ZFoundation
