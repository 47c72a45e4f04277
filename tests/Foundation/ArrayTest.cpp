// Array: its changes, its sort, joining and copying.

#include "Foundation/Array.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ZFoundation;
using QuilloryTest::str;
using QuilloryTest::utf8;
using QuilloryTest::words;

namespace {

// Checks an array by its text: each case changes a fresh copy of the same three strings, and the
// result is joined with spaces and compared. The strings live outside the cases, so their retain
// counts at the end show whether any array kept or lost a reference. The second test joins
// elements of mixed types and shows that a copy changes on its own.
std::string joined(const Array* array)
{
    auto space = str(" ");
    return utf8(adopt(array->componentsJoinedByString(space.get())));
}

// The context points to a bool, and true reverses the order. Elements are cast without a check, so
// the array may hold nothing but strings.
int byText(Object* const* a, Object* const* b, void* context)
{
    int order = static_cast<String*>(*a)->utf8().compare(static_cast<String*>(*b)->utf8());
    return *static_cast<bool*>(context) ? -order : order;
}

} // namespace

TEST(Array, ChangesAndSort)
{
    // Each case starts from "a b c", with "x" and "y" at hand.
    auto abc = words("a b c");
    auto x = str("x"), y = str("y");
    bool descending = true, ascending = false;
    struct Case {
        const char* name;
        std::function<void(Array*)> change;
        const char* result;
    } cases[] = {
        {"insert at the front", [&](Array* a) { a->insertObjectAtIndex(x.get(), 0); }, "x a b c"},
        {"insert in the middle", [&](Array* a) { a->insertObjectAtIndex(x.get(), 2); }, "a b x c"},
        {"insert at the end", [&](Array* a) { a->insertObjectAtIndex(x.get(), 3); }, "a b c x"},
        {"add from an iterator, from its start",
         [&](Array* a) {
             auto more = adopt(new Array());
             more->addObject(x.get());
             more->addObject(y.get());
             Array::Iterator it(more.get());
             // Used up before it is handed over, so x and y arrive only if the adding starts again
             // from the beginning.
             while (it.next()) {
             }
             a->addObjectsFromIterator(it);
         },
         "a b c x y"},
        {"add from an empty iterator",
         [&](Array* a) {
             auto none = adopt(new Set());
             Set::Iterator<> it(none.get());
             a->addObjectsFromIterator(it);
         },
         "a b c"},
        {"remove at the front", [](Array* a) { a->removeObjectAtIndex(0); }, "b c"},
        {"remove in the middle", [](Array* a) { a->removeObjectAtIndex(1); }, "a c"},
        {"remove the last", [](Array* a) { a->removeLastObject(); }, "a b"},
        {"remove the first", [](Array* a) { a->removeFirstObject(); }, "b c"},
        {"remove the last until empty, and once more",
         [](Array* a) {
             // Four removals for three elements: the last one meets an empty array and must do
             // nothing.
             for (int i = 0; i < 4; ++i)
                 a->removeLastObject();
         },
         ""},
        {"sort descending through the context", [&](Array* a) { a->sortUsingFunction(byText, &descending); },
         "c b a"},
        {"sort ascending",
         [&](Array* a) {
             // Puts x in front so that the sort has something to move: "x a b c" becomes "a b c
             // x".
             a->insertObjectAtIndex(x.get(), 0);
             a->sortUsingFunction(byText, &ascending);
         },
         "a b c x"},
    };
    for (const Case& c : cases) {
        auto array = adopt(new Array());
        for (auto& s : abc)
            array->addObject(s.get());
        c.change(array.get());
        EXPECT_EQ(joined(array.get()), c.result) << c.name;
        std::string last = c.result;
        // The last word of the expected text: in "a b x c" the last space is at 5, so the word
        // starts at 6, "c". An empty result expects "<null>", the text for a null last object.
        last = last.empty() ? "<null>" : last.substr(last.rfind(' ') + 1);
        EXPECT_EQ(utf8(static_cast<String*>(array->lastObject())), last) << c.name;
    }
    // Whatever the cases did, every element they took was given back.
    EXPECT_EQ(x->retainCount(), 1);
    EXPECT_EQ(y->retainCount(), 1);
    for (auto& s : abc)
        EXPECT_EQ(s->retainCount(), 1);
}

TEST(Array, JoinsAndCopies)
{
    auto sep = adopt(new String(", "));
    auto array = adopt(new Array());
    EXPECT_EQ(utf8(adopt(array->componentsJoinedByString(sep.get()))), "");
    array->addObject(adopt(new String("a")).get());
    EXPECT_EQ(utf8(adopt(array->componentsJoinedByString(sep.get()))), "a");
    // A number among the strings joins as its text, "2".
    array->addObject(adopt(new Value(int32_t(2))).get());
    array->addObject(adopt(new String("c")).get());
    EXPECT_EQ(utf8(adopt(array->componentsJoinedByString(sep.get()))), "a, 2, c");
    auto copy = adopt(array->copy());
    EXPECT_TRUE(copy->isEqualToArray(array.get()));
    // Changing the copy must leave the original as it was, so the two stop being equal.
    copy->removeFirstObject();
    EXPECT_FALSE(copy->isEqualToArray(array.get()));
}
