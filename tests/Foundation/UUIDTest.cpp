/*
 * Pins down how a UUID hashes, prints, parses, copies and serves as a map key. A value comes from
 * chance, from bytes or from text, and its String is kept once made, so several checks compare
 * String pointers rather than characters. Text that does not parse gives the null UUID, whose hash
 * is 0.
 */
#include "Foundation/Map.h"
#include "Foundation/UUID.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace ZFoundation;

TEST(UUID, PearsonHashExamples)
{
    UUID::Bytes zeros{};
    EXPECT_EQ(UUID(zeros).hash(), 17316785113587346519ull);
    UUID null = UUID(zeros);
    null.initNull();
    EXPECT_EQ(null.hash(), 0u);
    EXPECT_TRUE(null == UUID(zeros));

    UUID::Bytes counting;
    for (int i = 0; i < 16; ++i)
        counting[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(UUID(counting).hash(), 9081601994933803509ull);

    // High bytes, whose start plus the pass number wraps past 255.
    UUID::Bytes falling;
    // The bytes run from 255 down to 210; 255 plus 1 already makes 256, which has to wrap to 0.
    for (int i = 0; i < 16; ++i)
        falling[i] = static_cast<uint8_t>(255 - 3 * i);
    EXPECT_EQ(UUID(falling).hash(), 4885815977975222537ull);
}

TEST(UUID, TextFormAndRoundTrip)
{
    UUID random;
    String* text = random.string();
    ASSERT_EQ(text->length(), 36u);
    EXPECT_EQ(random.string(), text);
    std::string s = text->utf8String();
    for (size_t i = 0; i < s.size(); ++i) {
        // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8, 13, 18 and 23, and make 36
        // characters.
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(s[i], '-');
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(s[i])) && !std::islower(static_cast<unsigned char>(s[i])));
    }
    UUID parsed(text);
    EXPECT_TRUE(parsed == random);
    EXPECT_EQ(parsed.hash(), random.hash());

    auto lower = adopt(new String("0123abcd-0000-4000-8000-00000000ffff"));
    UUID fromLower(lower.get());
    // A pointer comparison: the String passed in is kept as the text, so its lower case stays.
    EXPECT_EQ(fromLower.string(), lower.get());
    EXPECT_EQ(fromLower.bytes()[0], 0x01);
    EXPECT_EQ(fromLower.bytes()[15], 0xff);
}

TEST(UUID, BadTextGivesTheNullUUID)
{
    for (const char* bad : {"", "not a uuid", "0123abcd-0000-4000-8000-00000000fff", "0123abcd+0000-4000-8000-00000000ffff",
                            "0123abcg-0000-4000-8000-00000000ffff"}) {
        auto text = adopt(new String(std::u16string(bad, bad + std::strlen(bad))));
        UUID u(text.get());
        EXPECT_TRUE(u.isNull()) << bad;
        EXPECT_EQ(u.hash(), 0u);
    }
}

TEST(UUID, CopiesShareTheTextAndSurviveEachOther)
{
    UUID a;
    String* text = a.string();
    {
        UUID b(a);
        EXPECT_EQ(b.string(), text);
        UUID c;
        c = b;
        // Self-assignment must not let go of the text it is about to keep.
        c = c;
        EXPECT_EQ(c.string(), text);
    }
    EXPECT_EQ(a.string()->length(), 36u);
}

TEST(UUID, WorksAsMapKey)
{
    Map<UUIDCallbacks, FixedCallbacks<int>> map(128);
    UUID a, b;
    map.setValueForKey(a, 1);
    map.setValueForKey(b, 2);
    // Built from the bytes, this key shares no text with a, so the lookup has to go by value.
    UUID aCopy(a.bytes());
    EXPECT_EQ(map.valueForKey(aCopy), 1);
    EXPECT_EQ(map.count(), 2u);
}
