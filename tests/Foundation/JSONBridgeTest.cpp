/*
 * Checks the conversion between object trees and JSON text in both directions, with literal texts
 * as the expected results. Small helpers take ownership of what the bridge returns, so the tests
 * work with owning pointers and plain strings. Round trips compare trees with isEqual and then
 * look at the storage kind as well, because values of different kinds can be equal. The remaining
 * tests fix what is silently left out, what makes a whole document fail with a null result, and
 * how deep nesting may go.
 */
#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Foundation/JSONBridge.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace ZFoundation;
using QuilloryTest::str;

namespace {

// Takes over the string that the writer returns, so a caller gets a plain std::string and has
// nothing to release.
std::string json(Object* object) { return QuilloryTest::utf8(adopt(jsonStringFromObject(object))); }

ObjPtr<Object> parse(const std::string& text) { return adopt(objectFromJSONText(text)); }

ObjPtr<Dictionary> dictionaryWith(const char* key, Object* value)
{
    auto d = adopt(new Dictionary());
    d->setObjectForKey(str(key).get(), value);
    return d;
}

class Task : public Object, public JSONProvider {
    ZF_CLASS(Task)
public:
    // leak() passes the dictionary's reference on to the caller. Returning get() instead would let
    // the temporary ObjPtr drop that reference on return.
    Object* toJSON() const override { return dictionaryWith("title", str("Write").get()).leak(); }
};
ZF_DEFINE_ROOT_CLASS(Task)

} // namespace

TEST(JSONBridge, DictionaryWithA64BitValueRoundTrips)
{
    auto d = dictionaryWith("count", adopt(new Value(int64_t(3))).get());
    EXPECT_EQ(json(d.get()), "{\"count\":3}");
    auto back = parse("{\"count\":3}");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(d.get()));
    auto* value = static_cast<Value*>(static_cast<Dictionary*>(back.get())->objectForKey(str("count").get()));
    // Equality also holds across storage kinds, so the kind is checked on its own: a 3 in the text
    // must come back as Int64.
    EXPECT_EQ(value->storage(), Value::Storage::Int64);
}

TEST(JSONBridge, JSONBooleansReadAsBoolValues)
{
    auto back = parse("[true,false]");
    ASSERT_TRUE(back);
    auto* array = static_cast<Array*>(back.get());
    EXPECT_EQ(array->objectAtIndexAs<Value>(0)->storage(), Value::Storage::Bool);
    // A Bool true equals an int32 1, which is why the storage check above is needed to tell the
    // two apart.
    EXPECT_TRUE(array->objectAtIndexAs<Value>(0)->isEqual(adopt(new Value(int32_t(1))).get()));
    EXPECT_FALSE(array->objectAtIndexAs<Value>(1)->boolValue());
}

TEST(JSONBridge, NumbersAndBooleansKeepTheirKinds)
{
    // Each text serves twice, as the expected output for value and as the input for reading.
    // readBack may differ from the kind of value: int32 -7 is written as -7 and returns as Int64,
    // and true is written as 1 and also returns as Int64.
    struct Case {
        ObjPtr<Value> value;
        const char* text;
        Value::Storage readBack;
    } cases[] = {
        {adopt(new Value(std::numeric_limits<int64_t>::max())), "[9223372036854775807]", Value::Storage::Int64},
        {adopt(new Value(std::numeric_limits<int64_t>::min())), "[-9223372036854775808]", Value::Storage::Int64},
        {adopt(new Value(int32_t(-7))), "[-7]", Value::Storage::Int64},
        {adopt(new Value(3.0)), "[3.0]", Value::Storage::Double},
        {adopt(new Value(0.1)), "[0.1]", Value::Storage::Double},
        {adopt(new Value(1.0 / 3.0)), "[0.3333333333333333]", Value::Storage::Double},
        {adopt(new Value(1e300)), "[1e+300]", Value::Storage::Double},
        {adopt(new Value(5e-324)), "[5e-324]", Value::Storage::Double},
        // Booleans are written as numbers, as the sync peer expects them.
        {adopt(new Value(true)), "[1]", Value::Storage::Int64},
        {adopt(new Value(false)), "[0]", Value::Storage::Int64},
    };
    for (const Case& c : cases) {
        auto array = adopt(new Array());
        array->addObject(c.value.get());
        EXPECT_EQ(json(array.get()), c.text);
        auto back = parse(c.text);
        ASSERT_TRUE(back) << c.text;
        auto* value = static_cast<Array*>(back.get())->objectAtIndexAs<Value>(0);
        EXPECT_EQ(value->storage(), c.readBack) << c.text;
        EXPECT_TRUE(value->isEqual(c.value.get())) << c.text;
        // Only the Double rows get here. The comparison has no tolerance, so the writer must give
        // enough digits for the same double to return: 1/3 needs all of 0.3333333333333333.
        if (!value->isInteger()) {
            EXPECT_EQ(value->doubleValue().second, c.value->doubleValue().second) << c.text; // bit-exact
        }
    }
}

TEST(JSONBridge, ValuesWithoutAJSONFormAreLeftOut)
{
    auto d = adopt(new Dictionary());
    // An unsupported value takes its key with it but does not fail the document, so one entry of
    // the four is written.
    d->setObjectForKey(str("null").get(), Null::null());
    d->setObjectForKey(str("data").get(), adopt(new Data("x", 1, true)).get());
    d->setObjectForKey(str("nan").get(), adopt(new Value(std::nan(""))).get());
    d->setObjectForKey(str("kept").get(), str("yes").get());
    EXPECT_EQ(json(d.get()), "{\"kept\":\"yes\"}");

    // Leaving an element out of an array moves the later ones forward: the 1 stored at index 2 is
    // written as the first and only element.
    auto a = adopt(new Array());
    a->addObject(Null::null());
    a->addObject(adopt(new Value(std::numeric_limits<double>::infinity())).get());
    a->addObject(adopt(new Value(int32_t(1))).get());
    EXPECT_EQ(json(a.get()), "[1]");
}

TEST(JSONBridge, OnlyCollectionsAtTheTopAndStringKeys)
{
    EXPECT_EQ(jsonStringFromObject(str("text").get()), nullptr);
    EXPECT_EQ(jsonStringFromObject(adopt(new Value(int32_t(1))).get()), nullptr);
    EXPECT_EQ(jsonStringFromObject(nullptr), nullptr);
    EXPECT_EQ(jsonDataFromObject(str("text").get()), nullptr);

    // A key that is not a string refuses the whole tree, unlike an unsupported value, which is
    // merely dropped.
    auto d = adopt(new Dictionary());
    d->setObjectForKey(adopt(new Value(int32_t(1))).get(), str("v").get());
    EXPECT_EQ(jsonStringFromObject(d.get()), nullptr);

    auto data = adopt(jsonDataFromObject(adopt(new Array()).get()));
    ASSERT_TRUE(data);
    // The length is given explicitly, so the comparison does not depend on a zero byte after the
    // data.
    EXPECT_EQ(std::string(static_cast<const char*>(data->bytes()), data->length()), "[]");
}

TEST(JSONBridge, ProvidersAndNestingAndText)
{
    auto inner = adopt(new Array());
    inner->addObject(adopt(new Task()).get());
    // The accented letter and the emoji must be written as their own UTF-8 bytes, while the
    // quotes, the backslash and the newline must be escaped.
    inner->addObject(str("caf\xC3\xA9 \xF0\x9F\x98\x80 \"q\" \\ \n").get());
    auto d = dictionaryWith("list", inner.get());
    std::string text = json(d.get());
    EXPECT_EQ(text, "{\"list\":[{\"title\":\"Write\"},\"caf\xC3\xA9 \xF0\x9F\x98\x80 \\\"q\\\" \\\\ \\n\"]}");
    auto back = parse(text);
    ASSERT_TRUE(back);
    auto* list = static_cast<Array*>(static_cast<Dictionary*>(back.get())->objectForKey(str("list").get()));
    ASSERT_EQ(list->count(), 2u);
    // JSON carries no class, so the Task returns as a plain dictionary with the content its toJSON
    // gave.
    EXPECT_TRUE(list->objectAtIndex(0)->isEqual(dictionaryWith("title", str("Write").get()).get()));
    EXPECT_TRUE(list->objectAtIndex(1)->isEqual(inner->objectAtIndex(1)));
}

TEST(JSONBridge, TextAfterANulCharacterIsKept)
{
    // The text holds the six characters of the escape, not a zero byte. Reading turns them into a
    // real NUL inside the string, and writing must escape it again. Code that treated the string
    // as zero-terminated would stop after "caf".
    std::string text = "{\"l\":\"caf\\u0000after\"}";
    auto tree = parse(text);
    ASSERT_TRUE(tree);
    EXPECT_EQ(json(tree.get()), text);
}

TEST(JSONBridge, ReadingDropsNullsAndRefusesWhatIsNotACollection)
{
    auto d = parse("{\"a\":null,\"b\":1,\"c\":[null,2]}");
    ASSERT_TRUE(d);
    auto* dict = static_cast<Dictionary*>(d.get());
    // Only b and c remain: a null member disappears with its key, and the null in the inner array
    // disappears too, leaving just the 2.
    EXPECT_EQ(dict->count(), 2u);
    EXPECT_EQ(dict->objectForKey(str("a").get()), nullptr);
    EXPECT_EQ(static_cast<Array*>(dict->objectForKey(str("c").get()))->count(), 1u);

    // Covers empty text, bare scalars, broken or trailing syntax, a UTF-8 lead byte without its
    // continuation, and a number too large for a double, since 1e400 is past the limit of about
    // 1.8e308.
    for (const char* bad : {"", "1", "\"s\"", "true", "null", "{", "[1,]", "{\"a\":1} x", "{'a':1}", "[1] [2]",
                            "{\"a\":\"\xC3\"}", "[NaN]", "[1e400]"})
        EXPECT_FALSE(parse(bad)) << bad;
    EXPECT_EQ(objectFromJSONString(nullptr), nullptr);
}

TEST(JSONBridge, KeptNullsTravelBothWays)
{
    std::string text = "{\"c\":[null,2,{\"a\":null}]}";
    auto tree = adopt(objectFromJSONText(text, JSONNulls::Keep));
    ASSERT_TRUE(tree);
    auto* array = static_cast<Array*>(static_cast<Dictionary*>(tree.get())->objectForKey(str("c").get()));
    ASSERT_EQ(array->count(), 3u);
    // Compares pointers, not contents: a kept null is the one shared Null object.
    EXPECT_EQ(array->objectAtIndex(0), Null::null());
    EXPECT_EQ(static_cast<Dictionary*>(array->objectAtIndex(2))->objectForKey(str("a").get()), Null::null());
    EXPECT_EQ(adopt(jsonStringFromObject(tree.get(), JSONNulls::Keep))->utf8(), text);
    // Without Keep the writer still leaves them out; a bare null is still no document.
    EXPECT_EQ(json(tree.get()), "{\"c\":[2,{}]}");
    EXPECT_FALSE(adopt(objectFromJSONText("null", JSONNulls::Keep)));
}

TEST(JSONBridge, WholeNumbersBeyondTheSigned64BitRangeAreRefusedWithAMessage)
{
    // The limit concerns numbers spelled as plain digits. 1e19 and 18446744073709551616.0 are
    // larger than the signed maximum too, yet they are read because they carry an exponent or a
    // fraction.
    struct Case {
        const char* number;
        bool read;
    } cases[] = {
        {"9223372036854775807", true},    {"-9223372036854775808", true}, {"9223372036854775808", false},
        {"18446744073709551615", false},  {"18446744073709551616", false}, {"-9223372036854775809", false},
        {"1e19", true},                   {"18446744073709551616.0", true},
    };
    for (const Case& c : cases) {
        // The capture surrounds this one parse and is collected before the next round, as only one
        // stderr capture can be active at a time.
        testing::internal::CaptureStderr();
        auto tree = parse(std::string("{\"n\":") + c.number + ",\"ok\":1}");
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(bool(tree), c.read) << c.number;
        if (c.read) {
            EXPECT_EQ(static_cast<Dictionary*>(tree.get())->count(), 2u) << c.number;
            EXPECT_EQ(message, "") << c.number;
        } else {
            EXPECT_NE(message.find(std::string("whole number ") + c.number + " is beyond"), std::string::npos)
                << message;
        }
    }
}

TEST(JSONBridge, NestingIsBoundedBothWays)
{
    // nested(2) gives "[[]]", so depth is the number of arrays open at once. Exactly kJSONMaxDepth
    // is still accepted and one more is refused.
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parse(nested(kJSONMaxDepth)));
    EXPECT_FALSE(parse(nested(kJSONMaxDepth + 1)));
    EXPECT_FALSE(parse(nested(100000)));

    // A cycle is refused instead of recursing forever.
    auto a = adopt(new Array());
    a->addObject(a.get());
    EXPECT_EQ(jsonStringFromObject(a.get()), nullptr);
    // The array holds a reference to itself, so its count could not reach zero and it would leak
    // unless the cycle is broken here.
    a->removeAllObjects();
}
