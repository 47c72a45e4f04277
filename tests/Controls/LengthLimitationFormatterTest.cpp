/*
 * Checks a formatter that limits text to three UTF-16 units, first by direct calls and then
 * through a text field that asks it about each edit. The fixture counts beeps with an observer, so
 * a refusal shows up both as a result and as a beep.
 */
#include "Controls/LengthLimitationFormatter/LengthLimitationFormatter.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "Platform/Kit/Beep.h"
#include "Platform/Kit/TextField.h"
#include "support/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

class LengthLimit : public ::testing::Test {
protected:
    int beeps = 0;
    ObjPtr<LengthLimitationFormatter> formatter = adopt(new LengthLimitationFormatter(3));
    // The observer captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    void SetUp() override { setBeepObserver([this] { ++beeps; }); }
    void TearDown() override { setBeepObserver(nullptr); }
};

} // namespace

TEST_F(LengthLimit, RefusesTextsLongerThanTheLimitInUtf16UnitsWithABeep)
{
    struct Case {
        std::u16string partial;
        bool valid;
    } cases[] = {
        {u"", true},
        {u"abc", true},
        {u"abcd", false},
        {u"a\U0001F600", true},   // one plus two units
        {u"ab\U0001F600", false}, // an emoji counts two
        {u"e\u0301e\u0301", false}, // two characters, four units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.partial.begin(), c.partial.end()));
        // The count runs on through the loop, so each case compares it with its own starting
        // value.
        int before = beeps;
        std::optional<std::u16string> replacement;
        std::u16string error;
        EXPECT_EQ(formatter->isPartialStringValid(c.partial, &replacement, &error), c.valid);
        EXPECT_EQ(beeps - before, c.valid ? 0 : 1);
        // A refusal offers no shortened text and no message; the beep is the sole feedback.
        EXPECT_FALSE(replacement);
        EXPECT_TRUE(error.empty());
    }
}

TEST_F(LengthLimit, TurnsTextsAndOnlyTextsIntoStrings)
{
    auto text = adopt(new ZFoundation::String(u"title"));
    EXPECT_EQ(formatter->stringForObjectValue(text.get()), u"title");
    auto number = adopt(new ZFoundation::Value(int32_t(3)));
    EXPECT_FALSE(formatter->stringForObjectValue(number.get()));
    EXPECT_FALSE(formatter->stringForObjectValue(nullptr));
    EXPECT_FALSE(formatter->attributedStringForObjectValue(text.get()));

    ZFoundation::ObjPtr<ZFoundation::Object> object;
    // The limit belongs to partial strings: these 22 characters convert unhindered.
    EXPECT_TRUE(formatter->getObjectValue(&object, u"much longer than three", nullptr));
    auto* string = dynamic_cast<ZFoundation::String*>(object.get());
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(string->text(), u"much longer than three");
    // The output pointer may be null when just the answer is wanted.
    EXPECT_TRUE(formatter->getObjectValue(nullptr, u"x", nullptr));
}

TEST_F(LengthLimit, AFieldRefusesAPasteOrKeystrokePastTheLimitWhole)
{
    auto window = KitTest::shownWindow({100, 100, 300, 100});
    auto field = adopt(new TextField({10, 40, 200, 24}));
    field->setFormatter(formatter.get());
    window->contentView()->addSubview(field.get());
    window->makeFirstResponder(field.get());

    KitTest::typeText(window.get(), "ab");
    // "ab" and "xyz" would make five units, so the paste is dropped whole instead of being cut to
    // "abx".
    KitTest::pasteText(window.get(), "xyz");
    EXPECT_EQ(field->stringValue(), u"ab");
    EXPECT_EQ(beeps, 1);
    // The c brings the text to three units and is taken; the d would be the fourth and causes the
    // second beep.
    KitTest::typeText(window.get(), "cd");
    EXPECT_EQ(field->stringValue(), u"abc");
    EXPECT_EQ(beeps, 2);
    // Replacing the selection stays within the limit.
    KitTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    KitTest::pasteText(window.get(), "xyz");
    EXPECT_EQ(field->stringValue(), u"xyz");
    EXPECT_EQ(beeps, 2);
    window->orderOut();
}
