/*
 * Turns a key into one tagged Value, whose kind says which of its other fields holds the data.
 * boolValue() and textValue() both go through tweakValue(), so they share its precedence and
 * differ just in how they read the kind.
 */
#include "Components/MainWindow/UITweaks.h"

#include "Platform/Core/ProcessArguments.h"
#include "Platform/Core/TextBoolValue.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Core/UnicodeText.h"

namespace {
std::u16string fromUTF8(const std::string& text)
{
    return Platform::utf8ToUTF16(text);
}
} // namespace

std::optional<UITweaks::Value> UITweaks::tweakValue(std::string_view key)
{
    std::string flag = "-" + std::string(key);
    const std::vector<std::string>& arguments = Platform::processArguments();
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != flag)
            continue;
        if (i + 1 == arguments.size())
            return std::nullopt;
        // A launch argument is text whatever it looks like: "0" after the flag arrives as
        // Kind::Text, so boolValue() hands it to textBoolValue() and does not compare it with
        // zero.
        return Value{Value::Kind::Text, fromUTF8(arguments[i + 1])};
    }
    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    std::string name(key);
    auto kind = defaults.kindForKey(name);
    if (!kind)
        return std::nullopt;
    Value value;
    switch (*kind) {
    case Platform::UserDefaults::ValueKind::Text:
        value.kind = Value::Kind::Text;
        // The kind and the string come from separate calls; should the second find nothing, the
        // value is empty text and no empty optional is read.
        value.text = fromUTF8(defaults.stringForKey(name).value_or(""));
        break;
    case Platform::UserDefaults::ValueKind::Number:
        value.kind = Value::Kind::Number;
        value.number = defaults.doubleForKey(name);
        break;
    case Platform::UserDefaults::ValueKind::Boolean:
        value.kind = Value::Kind::Boolean;
        value.boolean = defaults.boolForKey(name);
        break;
    case Platform::UserDefaults::ValueKind::Other:
        value.kind = Value::Kind::Other;
        break;
    }
    return value;
}

bool UITweaks::boolValue(std::string_view key)
{
    std::optional<Value> value = tweakValue(key);
    if (!value)
        return false;
    switch (value->kind) {
    case Value::Kind::Text:
        return Platform::textBoolValue(value->text);
    case Value::Kind::Number:
        return value->number != 0;
    case Value::Kind::Boolean:
        return value->boolean;
    case Value::Kind::Other:
        return false;
    }
    return false;
}

std::optional<std::u16string> UITweaks::textValue(std::string_view key)
{
    std::optional<Value> value = tweakValue(key);
    // Stored numbers and Booleans are not converted: a default of 3 gives no text here, while "3"
    // as a launch argument does.
    if (!value || value->kind != Value::Kind::Text)
        return std::nullopt;
    return value->text;
}
