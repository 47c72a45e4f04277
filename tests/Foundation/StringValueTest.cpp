/*
 * Covers strings, numeric values and byte data: formatting, parsing, escaping, comparison, casts
 * and ownership. Strings and values are tested together because each converts to the other,
 * through %@ and description() one way and the number parsers the other. Most results are compared
 * as UTF-8 text, with the objects held by adopt() until the comparison is done. One test switches
 * the numeric locale of the whole process for its duration.
 */
#include "Foundation/Array.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "support/TestObjects.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

using namespace ZFoundation;
using QuilloryTest::utf8;


TEST(String, FormatsObjectsNumbersAndCStrings)
{
    auto name = adopt(new String("Über"));
    auto number = adopt(new Value(int32_t(42)));
    // This is 2^53 + 1, the first integer a double cannot hold. Formatting it by way of a double
    // would print a number ending in 992.
    auto big = adopt(new Value(int64_t(9007199254740993)));
    auto real = adopt(new Value(0.1));
    // The width in %5.2f pads 2.50 to five characters, hence the space before it, and 1LL << 40
    // needs the full 64 bits of %lld.
    struct Case {
        std::string got, want;
    } cases[] = {
        {utf8(adopt(new String("%@ has %@ items", name.get(), number.get()))), "Über has 42 items"},
        {utf8(adopt(new String("%@", big.get()))), "9007199254740993"},
        {utf8(adopt(new String("%@", real.get()))), "0.1"},
        {utf8(adopt(new String("%@", static_cast<Object*>(nullptr)))), "(null)"},
        {utf8(adopt(new String("%d|%5.2f|%lld|%s|%%|%x", -3, 2.5, 1LL << 40, "ß", 255))), "-3| 2.50|1099511627776|ß|%|ff"},
        {utf8(adopt(new String("%lu %zu %c", 7ul, size_t(8), 'z'))), "7 8 z"},
        {utf8(adopt(new String("plain text"))), "plain text"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(String, NumbersIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the earlier one
    // returned.
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        // The one the build compiled when the system has none.
        setenv("LOCPATH", QuilloryTest::testLocalesFolder().c_str(), 1);
        // LOCPATH is consulted while the locale is being loaded, so it has to be set before this
        // call and can be dropped right after it.
        bool found = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        unsetenv("LOCPATH");
        if (!found)
            GTEST_SKIP() << "no comma-decimal locale: the system has no de_DE.UTF-8 and the build could not "
                            "compile one into "
                         << QuilloryTest::testLocalesFolder();
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5"); // the process locale really uses a comma
    auto half = adopt(new Value(0.5));
    EXPECT_EQ(utf8(adopt(new String("%@ %.1f", half.get(), 1.5))), "0.5 1.5");
    // The setting belongs to the process, so tests that run later would otherwise print commas
    // too.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(String, DoubleDescriptionsRoundTrip)
{
    // Compared exactly, not within a tolerance: the description must carry enough digits to
    // restore the same double, from 1e300 down to -2.5e-308, close to the smallest normal value.
    for (double d : {0.1, 1.0 / 3.0, 1e300, -2.5e-308, 123456789.125}) {
        auto v = adopt(new Value(d));
        String s(v->description());
        EXPECT_EQ(s.doubleValue(), d) << s.utf8String();
    }
}

TEST(String, Escaping)
{
    auto text = adopt(new String(std::u16string(u"it's 100% & <b>")));
    // The percent sign is doubled as well as the apostrophe, so a printf-style format would turn
    // it back into a single one.
    EXPECT_EQ(utf8(adopt(text->sqlEscapedString())), "it''s 100%% & <b>");
    EXPECT_EQ(utf8(adopt(text->xmlEscapedString())), "it's 100% &amp; <b>");
}

TEST(String, SearchTokensKeepOnlyWords)
{
    auto text = adopt(String::fromUTF8("Buy milk,  eggs. (soon) 2 cafés!"));
    auto tokens = adopt(text->searchTokens());
    std::vector<std::string> got;
    for (Object* o : *tokens)
        got.push_back(static_cast<String*>(o)->utf8String());
    // Neighbouring separators, such as the comma and two spaces after "milk", produce no empty
    // tokens. Case, digits and accents are kept.
    EXPECT_EQ(got, (std::vector<std::string>{"Buy", "milk", "eggs", "soon", "2", "cafés"}));
}

TEST(String, LengthCompareAndCase)
{
    auto emoji = adopt(String::fromUTF8("😀"));
    // Length counts UTF-16 units, and this character takes a surrogate pair.
    EXPECT_EQ(emoji->length(), 2u);
    auto a = adopt(new String("a"));
    auto B = adopt(new String("B"));
    // Case counts in the order: 'a' is 97 and 'B' is 66, so the capital comes first.
    EXPECT_GT(a->compare(B.get()), 0);
    // A string compared with something that is not a string gives 0, so 0 alone does not prove
    // equality; isEqual answers that.
    EXPECT_EQ(a->compare(adopt(new Value(int32_t(1))).get()), 0);
    EXPECT_FALSE(adopt(new String("True"))->isTrue());
    EXPECT_TRUE(adopt(new String("true"))->isTrue());
    auto accented = adopt(String::fromUTF8("ÉCOUTE Ǆ"));
    EXPECT_EQ(utf8(adopt(accented->lowercaseString())), "écoute ǆ");
    // Folding also strips the accent from É, but keeps the digraph as one character instead of
    // splitting it into letters.
    EXPECT_EQ(utf8(adopt(accented->foldedLowercaseString())), "ecoute ǆ");
}

TEST(String, CachedUTF8FollowsChangesAndHashFollowsContent)
{
    auto s = adopt(new String("ab"));
    EXPECT_STREQ(s->utf8String(), "ab");
    // The UTF-8 form has already been handed out once, so the append must invalidate whatever was
    // cached for it.
    s->appendCString("ç");
    EXPECT_STREQ(s->utf8String(), "abç");
    auto t = adopt(String::fromUTF8("abç"));
    EXPECT_TRUE(s->isEqual(t.get()));
    EXPECT_EQ(s->hash(), t->hash());
    EXPECT_TRUE(s->hasPrefix("ab"));
    EXPECT_TRUE(s->hasSuffix(t.get()));
    // Asks for ten units where two remain after index 1; the range is cut at the end of the
    // string.
    EXPECT_EQ(utf8(adopt(s->substring(1, 10))), "bç");
    // Parsing skips leading spaces and stops at the first character that is no digit. Text with no
    // number at all gives 0.
    EXPECT_EQ(adopt(new String("  -12abc"))->intValue(), -12);
    EXPECT_EQ(adopt(new String("x"))->intValue(), 0);
    EXPECT_DOUBLE_EQ(adopt(new String("2.5e3"))->doubleValue(), 2500.0);
}

TEST(String, ConstStringSurvivesReleases)
{
    String* empty = String::emptyString();
    // These releases have no matching retain. An ordinary string would be destroyed, but the
    // shared constant must remain usable.
    empty->release();
    empty->release();
    EXPECT_EQ(empty->length(), 0u);
    EXPECT_STREQ(String::listSeparator()->utf8String(), ", ");
}

namespace {
// A string of a class the tests add: equal by text like any other string.
class TaggedString : public String {
public:
    using String::String;
};
} // namespace

TEST(String, EqualityAndOrderGoByTextWhateverTheStringClass)
{
    static ConstString constant("b");
    auto plain = adopt(new String("b"));
    auto tagged = adopt(new TaggedString("b"));
    auto other = adopt(new TaggedString("c"));
    auto value = adopt(new Value(int32_t(1)));
    // The casts give the three classes one common pointer type, which the braced list needs.
    for (const String* s : {static_cast<const String*>(plain.get()), static_cast<const String*>(&constant),
                            static_cast<const String*>(tagged.get())}) {
        EXPECT_TRUE(s->isEqual(plain.get()));
        EXPECT_TRUE(s->isEqual(&constant));
        EXPECT_TRUE(s->isEqual(tagged.get()));
        EXPECT_FALSE(s->isEqual(other.get()));
        EXPECT_FALSE(s->isEqual(value.get()));
        EXPECT_FALSE(s->isEqual(nullptr));
        EXPECT_LT(s->compare(other.get()), 0);
        EXPECT_GT(other->compare(s), 0);
        EXPECT_EQ(s->compare(value.get()), 0);
    }
}

// The casts with a shortcut answer as dynamic_cast for the exact classes
// they know (plain, constant and shared) and for any other object.
TEST(StringValue, CastsAnswerAsDynamicCast)
{
    static ConstString constant("b");
    auto plain = adopt(new String("b"));
    auto tagged = adopt(new TaggedString("b"));
    auto value = adopt(new Value(int32_t(1)));
    auto array = adopt(new Array());
    // Includes a subclass, which an exact class check alone would miss, and null, for which
    // dynamic_cast gives null.
    const Object* objects[] = {plain.get(), &constant, tagged.get(), value.get(), Value::yes(), array.get(), nullptr};
    for (const Object* object : objects) {
        EXPECT_EQ(asString(object), dynamic_cast<const String*>(object));
        EXPECT_EQ(asValue(object), dynamic_cast<const Value*>(object));
    }
}

TEST(Value, KindsEqualityAndConversions)
{
    auto one = adopt(new Value(int32_t(1)));
    auto oneDouble = adopt(new Value(1.0));
    EXPECT_TRUE(one->isEqual(oneDouble.get()));
    // Equal values need equal hashes whatever their number kind, or a hashed collection would miss
    // one when asked for the other.
    EXPECT_EQ(one->hash(), oneDouble->hash());
    EXPECT_EQ(one->numberKind(), 0);
    EXPECT_EQ(oneDouble->numberKind(), 3);
    EXPECT_EQ(adopt(new Value(int64_t(1)))->numberKind(), 1);
    EXPECT_EQ(adopt(new Value(1.5f))->numberKind(), 2);
    // A bool reports the same kind as a 32-bit integer.
    EXPECT_EQ(adopt(new Value(true))->numberKind(), 0);
    EXPECT_TRUE(Value::yes()->boolValue());
    EXPECT_FALSE(Value::no()->boolValue());
    EXPECT_EQ(adopt(new Value(2.9))->intValue(), 2);
    // INT64_MAX is about 9.22e18. Converting 1e19 to a 64-bit integer for the comparison would
    // overflow.
    EXPECT_LT(adopt(new Value(int64_t(INT64_MAX)))->compare(adopt(new Value(1e19)).get()), 0);
    auto precise = adopt(new Value(int64_t(9007199254740993)))->doubleValue();
    // The first member of the pair tells whether the conversion was exact. 2^53 + 1 has to be
    // rounded, while 0.5 below fits a float precisely and 0.1 does not.
    EXPECT_FALSE(precise.first);
    auto exact = adopt(new Value(0.5))->floatValue();
    EXPECT_TRUE(exact.first);
    EXPECT_FALSE(adopt(new Value(0.1))->floatValue().first);
}

TEST(Data, CopiesOrBorrows)
{
    char bytes[] = "abc";
    auto copied = adopt(new Data(bytes, 3, true));
    // Changes the source after construction, which shows that the data made with true kept its own
    // bytes.
    bytes[0] = 'x';
    EXPECT_EQ(static_cast<const char*>(copied->bytes())[0], 'a');
    auto borrowed = adopt(new Data(bytes, 3, false));
    EXPECT_EQ(borrowed->bytes(), bytes);
    borrowed.reset(); // must not free the caller's bytes (ASan would report it)
    EXPECT_EQ(bytes[1], 'b');
    EXPECT_EQ(Null::null(), Null::null());
}

