// The search field on virtual time: one delivery half a second after the
// last keystroke, at once on Return (text selected) and on the end of
// editing, none on Escape; the clear button empties, ends the edit and
// delivers; the ring and the icon follow the editing state.

#include "Components/Search/SFView.h"
#include "Components/Search/SearchField.h"
#include "Platform/Kit/Window.h"
#include "support/KitTestSupport.h"
#include "support/VirtualTimeSupport.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records the query of every delivery, with the virtual time it came at.
class QueryRecorder : public Kit::Responder {
public:
    QueryRecorder()
    {
        setActionHandler(Kit::Selector("searchTasks:"), [this](ZFoundation::Object* sender) {
            auto* field = dynamic_cast<SearchField*>(sender);
            queries.push_back(field ? field->stringValue() : u"?");
            times.push_back(QuilloryTest::VirtualMainLoop::loop()->time());
        });
    }
    std::vector<std::u16string> queries;
    std::vector<double> times;
};

class SearchFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 300, 100});
        field = KitTest::adopt(new SearchField({10, 10, 220, 28}));
        recorder = KitTest::adopt(new QueryRecorder());
        field->setTarget(recorder.get());
        field->setAction(Kit::Selector("searchTasks:"));
        window->contentView()->addSubview(field.get());
        window->layoutIfNeeded();
        field->focus();
    }
    QLineEdit* editor() const { return field->textView()->lineEdit(); }

    QuilloryTest::VirtualMainLoop time;
    KitTest::ObjPtr<Kit::Window> window;
    KitTest::ObjPtr<SearchField> field;
    KitTest::ObjPtr<QueryRecorder> recorder;
};

} // namespace

TEST_F(SearchFieldTest, TypingDeliversOnceHalfASecondAfterTheLastKey)
{
    const double start = time.now();
    QTest::keyClick(editor(), Qt::Key_A);
    time.run(0.2);
    QTest::keyClick(editor(), Qt::Key_B);
    const double afterB = time.now();
    time.run(0.45);
    EXPECT_TRUE(recorder->queries.empty()) << "still within the delay after b";
    time.run(0.1);
    ASSERT_EQ(recorder->queries, std::vector<std::u16string>{u"ab"});
    EXPECT_NEAR(recorder->times[0] - afterB, 0.5, 1e-6);
    EXPECT_GT(recorder->times[0] - start, 0.5);

    // A pause longer than the delay between keys delivers each time.
    QTest::keyClick(editor(), Qt::Key_C);
    time.run(0.6);
    QTest::keyClick(editor(), Qt::Key_D);
    time.run(0.6);
    EXPECT_EQ(recorder->queries, (std::vector<std::u16string>{u"ab", u"abc", u"abcd"}));

    // Deleting the last characters delivers the empty query.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(editor(), Qt::Key_Backspace);
    time.run(0.6);
    EXPECT_EQ(recorder->queries.back(), u"");
    EXPECT_EQ(recorder->queries.size(), 4u);
}

TEST_F(SearchFieldTest, ReturnEscapeAndTheClearButton)
{
    QTest::keyClicks(editor(), "milk");
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_EQ(recorder->queries, std::vector<std::u16string>{u"milk"}) << "Return delivers at once";
    EXPECT_EQ(editor()->selectedText(), QString("milk")) << "the next key replaces the query";
    time.run(0.6);
    EXPECT_EQ(recorder->queries.size(), 1u) << "Return took the pending delivery";
    EXPECT_TRUE(field->isClearButtonShown());

    // Escape empties the field and delivers nothing itself.
    QTest::keyClick(editor(), Qt::Key_Escape);
    time.run(0.6);
    EXPECT_EQ(field->stringValue(), u"");
    EXPECT_EQ(recorder->queries.size(), 1u);
    EXPECT_FALSE(field->isClearButtonShown());

    // The clear button: empty, editing ended, the empty query delivered.
    QTest::keyClicks(editor(), "egg");
    EXPECT_TRUE(field->isEditing());
    EXPECT_DOUBLE_EQ(field->strokeWidth(), 2);
    field->clearContents();
    EXPECT_EQ(field->stringValue(), u"");
    EXPECT_FALSE(field->isEditing());
    time.run(SearchField::animationDuration + 0.05);
    EXPECT_DOUBLE_EQ(field->strokeWidth(), 0);
    ASSERT_GE(recorder->queries.size(), 2u);
    EXPECT_EQ(recorder->queries.back(), u"");
    time.run(0.6);
    EXPECT_EQ(recorder->queries.back(), u"") << "no stale delivery of the typed text";
}

TEST_F(SearchFieldTest, IconSitsLeftWhileEditingOrHoldingTextAndCentredOtherwise)
{
    const double left = SearchField::iconLeadingInset;
    const double settle = SearchField::animationDuration + 0.05;
    time.run(settle);
    EXPECT_DOUBLE_EQ(field->iconFrame().minX(), left) << "editing";
    window->makeFirstResponder(nullptr);
    EXPECT_FALSE(field->isEditing());
    time.run(settle / 3);
    const double halfway = field->strokeWidth();
    EXPECT_GT(halfway, 0) << "the ring fades over 0.15 s";
    EXPECT_LT(halfway, 2);
    time.run(settle);
    EXPECT_GT(field->iconFrame().minX(), left + 20) << "idle and empty: centred";
    EXPECT_DOUBLE_EQ(field->strokeWidth(), 0);

    field->focus();
    QTest::keyClicks(editor(), "x");
    window->makeFirstResponder(nullptr);
    time.run(settle);
    EXPECT_DOUBLE_EQ(field->iconFrame().minX(), left) << "idle with text";
    EXPECT_EQ(recorder->queries.back(), u"x") << "the end of editing delivers";

    // A click anywhere on the field puts the insertion point into the text.
    KitTest::click(field.get(), {5, 5});
    EXPECT_TRUE(field->isEditing());
}
