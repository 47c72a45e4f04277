// The delegates field in the list's inline editor over a real database:
// a typed name and the picked person delegate the task in one commit, the
// task leaves the Actual list, and removing the chip brings it back. The
// editor closes while its picker's frame is still animated, which must not
// reach the picker once it is gone (the next test's run shows it).
// Pictures of the editor with the picker open, in light and dark.

#include "Controls/DelegatesControl/DelegatesControl.h"
#include "support/AppearanceSupport.h"
#include "support/DelegatesTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/ListEditorSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

namespace {

class DelegateInEditor : public ListEditorTest::ListEditorFixture<DelegatesTest::DelegatesFixture>,
                         public ::testing::WithParamInterface<Kit::Appearance> {
protected:
    void SetUp() override
    {
        ListEditorFixture::SetUp();
        book->add("anna", u"Anna Smith");
        book->add("andrew", u"Andrew Miles");
    }
};

TEST_P(DelegateInEditor, APickedPersonDelegatesTheTaskInOneCommitAndTheChipsRemovalUndelegatesIt)
{
    KitTest::DesktopAppearance appearance(GetParam());
    TaskWrapper* fence = tasks[0].get();
    DelegatesControl* field = openEditor<DelegatesControl>(fence);
    ASSERT_NE(field, nullptr) << "the editor holds the delegates field";
    EXPECT_FALSE(field->isHidden()) << "shown also while the task has no delegate";
    EXPECT_EQ(field->task(), fence);
    EXPECT_EQ(field->placeholderText(), u"Delegate to");

    window->makeFirstResponder(field->textView());
    QTest::keyClicks(field->textView()->editor(), "an");
    settle(0.35);
    ASSERT_TRUE(field->isPickerShown());
    settle(1.0);
    ASSERT_TRUE(KitTest::savePicture(window->host()->grab().toImage(),
                                     std::string("pictures/delegate-editor-") + KitTest::appearanceName(GetParam())));
    // Andrew first, then Anna: Down moves the highlight to her.
    QTest::keyClick(field->textView()->editor(), Qt::Key_Down);
    EXPECT_EQ(field->text(), u"Anna Smith");
    QTest::keyClick(field->textView()->editor(), Qt::Key_Return);

    ASSERT_NE(fence->delegate(), nullptr);
    EXPECT_EQ(fence->delegate()->name(), u"Anna Smith");
    EXPECT_EQ(commits->count, 1);
    EXPECT_FALSE(isActual(fence));
    EXPECT_EQ(DatabaseTest::rawDump(facade->database()->path()->utf8(),
                                    "SELECT d.name FROM tasks t JOIN delegates d ON t.delegate_id = d.id"),
              "Anna Smith\n");

    settle(0.5);
    window->makeFirstResponder(field->textView());
    QTest::keyClick(field->textView()->editor(), Qt::Key_Backspace);
    QTest::keyClick(field->textView()->editor(), Qt::Key_Backspace);
    KitTest::keyClick(window.get(), Qt::Key_Backspace);
    EXPECT_EQ(fence->delegate(), nullptr);
    EXPECT_EQ(commits->count, 2);
    EXPECT_TRUE(isActual(fence));
    EXPECT_EQ(DatabaseTest::rawDump(facade->database()->path()->utf8(),
                                    "SELECT count(*) FROM tasks WHERE delegate_id IS NOT NULL"),
              "0\n");
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, DelegateInEditor, KitTest::lightAndDark(), KitTest::appearanceParamName);

} // namespace
