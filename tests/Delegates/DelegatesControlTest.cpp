// The delegates field over a real database and an address book in memory:
// picking a person makes one delegate in one commit, a typed name reuses a
// stored delegate of that name, the chip's removal clears the delegate, the
// task changing, and the chip's geometry.

#include "Controls/DelegatesControl/DelegateCollectionViewItem.h"
#include "Controls/DelegatesControl/DelegateToken.h"
#include "Controls/DelegatesControl/DelegatesContainerAdapter.h"
#include "Controls/DelegatesControl/DelegatesControl.h"
#include "Controls/DelegatesControl/Containers/PickableDelegatesContainer.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "support/DelegatesTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

#include <cmath>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Drives a delegates field in a shown window through keystrokes, picker calls and task changes,
// then checks the task's delegate, the number of stored delegates, the commit count and, once, the
// database file. Each test starts from one committed task without a delegate and a commit count of
// zero, so the counts are its own. The picker appears only after the virtual clock has run, which
// lets a test choose whether Return meets a suggestion or plain text. The geometry test at the end
// stands outside the fixture and draws a token into an image.
class DelegatesField : public DelegatesTest::DelegatesFixture {
protected:
    // The base part runs first because the book, the home list and the facade used here come from
    // it. The field has its task before it joins the window, and takes the focus last.
    void SetUp() override
    {
        DelegatesFixture::SetUp();
        book->add("anna", u"Anna Smith");
        book->add("andrew", u"Andrew Miles");
        edited = task(home, "edited");
        // On failure this returns from SetUp with field still null, which is why TearDown tests
        // it.
        ASSERT_TRUE(facade->commitChanges());
        commits->count = 0;
        window = KitTest::shownWindow({100, 100, 420, 320});
        field = adopt(new DelegatesControl({20, 260, 260, 22}));
        field->setTask(edited);
        window->contentView()->addSubview(field.get());
        window->makeFirstResponder(field->textView());
    }
    // Field and window are let go before the base part runs, because the field was given a task
    // that belongs to the base fixture's model.
    void TearDown() override
    {
        if (field)
            field->removeFromSuperview();
        field = nullptr;
        window = nullptr;
        DelegatesFixture::TearDown();
    }
    void type(const char* text) { QTest::keyClicks(field->textView()->editor(), text); }
    void key(Qt::Key k) { QTest::keyClick(field->textView()->editor(), k); }
    // Typed text, and the pause after which the picker shows its suggestions.
    void typeAndWait(const char* text)
    {
        type(text);
        clock.run(0.35);
    }
    // Asks the facade for the container at every call, so the answer can be compared before and
    // after a change.
    bool isActual(TaskWrapper* task)
    {
        TasksContainerWrapper* actual = facade->containerActualTasks();
        return actual->indexOfObject(task) != ContainerWrapper::NotFound;
    }

    // A member, so that it exists before SetUp makes the field and still exists while TearDown
    // removes it.
    QuilloryTest::VirtualMainLoop clock;
    TaskWrapper* edited = nullptr;
    ObjPtr<Kit::Window> window;
    ObjPtr<DelegatesControl> field;
};

TEST_F(DelegatesField, ReturnOnAPersonMakesOneDelegateInOneCommitAndTheTaskLeavesActual)
{
    // Without this the later check that the task is not actual would prove nothing.
    ASSERT_TRUE(isActual(edited));
    // "ann" fits Anna but not Andrew, and no delegate is stored yet, so the picker has the
    // people's section alone.
    typeAndWait("ann");
    ASSERT_TRUE(field->isPickerShown());
    DelegatePickerViewController* picker = field->delegatePickerViewController();
    ASSERT_EQ(picker->container()->sectionsCount(), 1);
    EXPECT_EQ(picker->container()->sectionTitle(0), u"CONTACTS");
    EXPECT_EQ(field->text(), u"Anna Smith") << "the highlighted person is completed inline";
    key(Qt::Key_Return);

    ASSERT_EQ(delegatesCount(), 1u);
    DelegateWrapper* anna = edited->delegate();
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->name(), u"Anna Smith");
    EXPECT_EQ(anna->contactsIdentifier(), "anna");
    EXPECT_EQ(commits->count, 1);
    EXPECT_FALSE(isActual(edited)) << "a delegated task is not actual";
    EXPECT_EQ(field->container()->objectsCount(), 1u);
    // Compared by address: the chip stands for the very object the task holds, not an equal copy.
    EXPECT_EQ(field->container()->objectAtIndex(0).get(), anna);

    // The file holds it, read through a connection of its own.
    EXPECT_EQ(DatabaseTest::rawDump(facade->database()->path()->utf8(),
                                    "SELECT d.name, d.identifier_AContacts FROM tasks t JOIN delegates d"
                                    " ON t.delegate_id = d.id WHERE t.title = 'edited'"),
              "Anna Smith|anna\n");
}

TEST_F(DelegatesField, AClickOnAPersonMakesOneDelegateInOneCommitThenThePersonLeavesThePicker)
{
    typeAndWait("an");
    ASSERT_TRUE(field->isPickerShown());
    DelegatePickerViewController* picker = field->delegatePickerViewController();
    ASSERT_EQ(picker->container()->objectsCount(), 2u);
    // Anna was added to the book first but is listed second, after Andrew, hence item 1 of section
    // 0.
    ASSERT_EQ(tokenTitleOf(picker->container()->objectAtIndexPath({0, 1}).get()), u"Anna Smith");
    picker->pickItemAtIndexPath({0, 1});
    ASSERT_EQ(delegatesCount(), 1u);
    EXPECT_EQ(edited->delegate()->contactsIdentifier(), "anna");
    EXPECT_EQ(commits->count, 1);
    drain();

    // A second task is offered Anna as a stored delegate, no longer as a person.
    TaskWrapper* second = task(home, "second");
    ASSERT_TRUE(facade->commitChanges());
    // Built directly for the second task, apart from the field, whose own task is still the edited
    // one.
    auto suggestions = adopt(new PickableDelegatesContainer(second));
    suggestions->setQuery(u"an");
    ASSERT_EQ(suggestions->sectionsCount(), 2);
    EXPECT_EQ(suggestions->objectAtIndex(0).get(), edited->delegate());
    // The flat index runs on through the sections: 0 is the stored Anna in the first, 1 is Andrew
    // in the second.
    EXPECT_EQ(tokenTitleOf(suggestions->objectAtIndex(1).get()), u"Andrew Miles");
    // Picking the stored delegate gives the same object; nothing new is made.
    picker->setTask(second);
    picker->setContainer(suggestions.get());
    picker->pickItemAtIndexPath({0, 0});
    EXPECT_EQ(second->delegate(), edited->delegate());
    EXPECT_EQ(delegatesCount(), 1u);
}

TEST_F(DelegatesField, ATypedNameTakesTheStoredDelegateOfThatNameElseMakesOne)
{
    DelegateWrapper* bob = storedDelegate(u"Bob Stone");
    ASSERT_TRUE(facade->commitChanges());
    commits->count = 0;
    // The last one is the task's delegate already: nothing changes, nothing is written.
    struct Case {
        const char* typed;
        const char16_t* expected;
        // Both counts are running totals, not changes per row. "bob stone" finds Bob whatever the
        // case: 1 delegate, 1 commit. "Carol Ray" is new: 2 and 2. "CAROL RAY" finds the delegate
        // the task already has: still 2 and 2.
        uint64_t delegatesAfter;
        int commitsAfter;
    } cases[] = {{"bob stone", u"Bob Stone", 1, 1}, {"Carol Ray", u"Carol Ray", 2, 2}, {"CAROL RAY", u"Carol Ray", 2, 2}};
    int expectedCommits = 0;
    for (const Case& c : cases) {
        window->makeFirstResponder(field->textView());
        type(c.typed);
        // Return before the picker shows: no suggestion is highlighted.
        key(Qt::Key_Return);
        // Kept outside the loop because the blank text below must leave the last total unchanged.
        expectedCommits = c.commitsAfter;
        ASSERT_NE(edited->delegate(), nullptr) << c.typed;
        EXPECT_EQ(edited->delegate()->name(), c.expected) << c.typed;
        EXPECT_EQ(delegatesCount(), c.delegatesAfter) << c.typed;
        EXPECT_EQ(commits->count, expectedCommits) << c.typed;
        EXPECT_EQ(field->container()->objectsCount(), 1u) << "one delegate, one chip";
        // Runs longer than the pause that brings up the picker, so that this round's typing cannot
        // show suggestions in the next.
        clock.run(0.5);
    }
    EXPECT_NE(edited->delegate(), bob);

    window->makeFirstResponder(field->textView());
    // Spaces alone neither make a delegate nor clear the present one: Carol stays.
    type("   ");
    key(Qt::Key_Return);
    EXPECT_EQ(commits->count, expectedCommits) << "blank text commits nothing";
    EXPECT_EQ(edited->delegate()->name(), u"Carol Ray");
}

TEST_F(DelegatesField, RemovingTheChipClearsTheDelegateInOneCommit)
{
    DelegateWrapper* bob = storedDelegate(u"Bob Stone");
    // Set on the model, not through the field; the field's container must show the chip all the
    // same.
    edited->setDelegate(bob);
    ASSERT_TRUE(facade->commitChanges());
    commits->count = 0;
    ASSERT_FALSE(isActual(edited));
    ASSERT_EQ(field->container()->objectsCount(), 1u);
    // With no text to delete, the first Backspace only selects the chip. The second, sent to the
    // window and not to the text editor, removes it.
    key(Qt::Key_Backspace);
    EXPECT_EQ(field->tokensView()->selectedItemIndex(), 0);
    KitTest::keyClick(window.get(), Qt::Key_Backspace);
    EXPECT_EQ(edited->delegate(), nullptr);
    EXPECT_EQ(commits->count, 1);
    EXPECT_EQ(field->container()->objectsCount(), 0u);
    EXPECT_TRUE(isActual(edited)) << "no longer delegated";
    EXPECT_EQ(delegatesCount(), 1u) << "the delegate itself stays";

    // Whatever object is passed, removal clears the task's delegate.
    edited->setDelegate(bob);
    auto adapter = adopt(new DelegatesContainerAdapter(edited));
    adapter->removeObject(nullptr);
    EXPECT_EQ(edited->delegate(), nullptr);
    EXPECT_EQ(adapter->addObject(edited).get(), nullptr) << "a task is not a delegate";
}

TEST_F(DelegatesField, ANewTaskReplacesTheContainersAnEqualOneKeepsThemNoneClosesThePicker)
{
    typeAndWait("a");
    ASSERT_TRUE(field->isPickerShown());
    DelegatePickerViewController* picker = field->delegatePickerViewController();
    // Kept only to compare addresses; they are not followed once the task has changed.
    PickerContainerMutableInterface* chips = field->container();
    PickerContainerInterface* suggestions = picker->container();
    field->setTask(edited);
    EXPECT_EQ(field->container(), chips);
    EXPECT_EQ(picker->container(), suggestions);

    TaskWrapper* second = task(home, "second");
    ASSERT_TRUE(facade->commitChanges());
    field->setTask(second);
    EXPECT_NE(field->container(), chips);
    EXPECT_NE(picker->container(), suggestions);
    EXPECT_EQ(picker->task(), second);
    EXPECT_TRUE(field->isPickerShown()) << "one task to another leaves the picker open";

    field->setTask(nullptr);
    // Closing is checked only after the clock has run. The controller is still asked for its
    // container afterwards, so it has to outlive the closing.
    clock.run(1.0);
    EXPECT_FALSE(field->isPickerShown());
    EXPECT_EQ(field->container(), nullptr);
    EXPECT_EQ(picker->container(), nullptr);
    EXPECT_EQ(field->placeholderText(), u"Delegate to");
}

TEST_F(DelegatesField, NoSuggestionsShowThePlaceholder)
{
    // Nothing can match: the book gives no access, no delegate is stored, and "zz" is in neither
    // name.
    book->access = false;
    typeAndWait("zz");
    DelegatePickerViewController* picker = field->delegatePickerViewController();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->container()->isEmpty());
    (void)picker->view();
    // The view is requested just before, with its result dropped, so that it is built by the time
    // the label is looked up.
    ASSERT_NE(picker->labelPlaceholder(), nullptr);
    EXPECT_EQ(picker->labelPlaceholder()->text(), u"No matching people");
    EXPECT_FALSE(picker->labelPlaceholder()->isHidden());
}

TEST(DelegateTokenGeometry, SixWiderFourTallerTextAtTheLeftEdgeUnlessSelected)
{
    KitTest::startApplication();
    struct Person : ZFoundation::Object, TokenInterface {
        const ZFoundation::FoundationClass* getClass() const override { return nullptr; }
        std::u16string tokenTitle() const override { return u"Anna Smith"; }
    };
    auto person = adopt(new Person);
    DelegateToken token;
    Kit::Size size = token.sizeOfToken(person.get());
    // Measured with bounds far beyond the text, so that nothing wraps. A title 61.3 wide and 14.2
    // tall would give a token of 62 + 6 = 68 by 15 + 4 = 19.
    Kit::Size title = geom_sizeForWidth(DelegateToken::titleOf(person.get()), 1e6, 1e6);
    EXPECT_DOUBLE_EQ(size.width, std::ceil(title.width) + 6);
    EXPECT_DOUBLE_EQ(size.height, std::ceil(title.height) + 4);
    // The first inked column: at the left edge unselected, 3 in (on the fill) selected.
    for (bool selected : {false, true}) {
        QImage image(int(size.width) + 10, int(size.height), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter lives in a block of its own so that it has finished before the pixels
            // are read.
            QPainter painter(&image);
            Kit::GraphicsContext context(painter);
            token.drawToken(context, person.get(), selected, std::nullopt, {0, 0, size.width, size.height});
        }
        // The middle of the top row, where an unselected chip leaves no ink, so any alpha here
        // comes from the fill.
        QRgb corner = image.pixel(int(size.width / 2), 0);
        EXPECT_EQ(qAlpha(corner) > 0, selected) << "only a selected chip is filled";
        if (!selected) {
            // The image's width means "not found yet" and also stops the outer loop, since the
            // break leaves only the inner one. Alpha up to 60 is passed over as faint edge. An
            // image without ink keeps the full width and fails the check.
            int first = image.width();
            for (int x = 0; x < image.width() && first == image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (qAlpha(image.pixel(x, y)) > 60) {
                        first = x;
                        break;
                    }
            // Columns 0 to 2 pass; text drawn 3 in, as on a selected chip, would not.
            EXPECT_LE(first, 2) << "unselected text starts at the chip's left edge";
        }
    }
}

} // namespace
