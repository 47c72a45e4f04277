// Controls whose content changes tell their container, which sizes them anew
// before the window paints again.

#include "Controls/AutoExpandingTextView/AutoExpandingTextView.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/SegmentedControl/SegmentedControl.h"
#include "Controls/SpinnerLabel/SpinnerLabel.h"
#include "Controls/TextFields/ZXTextField.h"
#include "support/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Gives every subview the size it asks for (keeping a dimension it leaves open).
class HuggingContainer : public View {
public:
    using View::View;
    // Takes the size each subview asks for at this moment and counts the pass. It never looks for
    // changes itself, so a control has to cause a new layout when its content changes.
    void layout() override
    {
        ++layouts;
        for (auto& sub : subviews()) {
            Size wanted = sub->intrinsicContentSize();
            Size size = sub->frame().size;
            // A negative dimension means the control leaves it open, and the current one stays:
            // asked for {-1, 22}, a 200-point wide control becomes 200 by 22.
            sub->setFrameSize({wanted.width < 0 ? size.width : wanted.width,
                               wanted.height < 0 ? size.height : wanted.height});
        }
    }
    int layouts = 0;
};

// make builds the control in its first state and change alters its content. The change casts
// without a check, so it must name the very type that make returns.
struct Case {
    std::string name;
    std::function<ObjPtr<View>()> make;
    std::function<void(View*)> change;
};

const std::u16string kLongText = u"a text long enough to wrap over several lines at the width the editor is locked to, "
                                 u"and then some more so that it passes the minimum height";

} // namespace

TEST(IntrinsicSize, ContainersFollowAControlWhoseContentChangesBeforeTheNextPaint)
{
    // The controls are made by functions, not stored in the table, so none exists until the loop
    // calls make, after the window has been shown.
    const Case cases[] = {
        {"retitled button",
         [] {
             auto button = adopt(new ZXButton());
             button->setTitleFont(Font::systemFont(13), ZXButtonState::normal);
             button->setTitle(u"OK");
             return ObjPtr<View>(button);
         },
         [](View* v) { static_cast<ZXButton*>(v)->setTitle(u"Open the task in a new window"); }},
        {"button with wider insets",
         [] { return ObjPtr<View>(adopt(new ZXButton())); },
         [](View* v) { static_cast<ZXButton*>(v)->setContentInset({5, 40, 5, 40}); }},
        {"label with a longer text",
         [] {
             auto label = adopt(new ZXLabel());
             label->setText(u"Due today");
             return ObjPtr<View>(label);
         },
         [](View* v) { static_cast<ZXLabel*>(v)->setText(u"Due in three weeks, on a Friday"); }},
        {"rolling digits from 9 to 10",
         [] {
             // From 9 to 10 the number gains a digit, so the label must ask for more width.
             auto label = adopt(new SpinnerLabel());
             label->setValue(9);
             return ObjPtr<View>(label);
         },
         [](View* v) { static_cast<SpinnerLabel*>(v)->setValue(10); }},
        {"segmented control with a longer label",
         [] {
             auto control = adopt(new SegmentedControl());
             control->setSegmentCount(2);
             control->setLabel(u"All", 0);
             control->setLabel(u"Open", 1);
             return ObjPtr<View>(control);
         },
         [](View* v) { static_cast<SegmentedControl*>(v)->setLabel(u"Completed this week", 1); }},
        {"segmented control with one more segment",
         [] {
             auto control = adopt(new SegmentedControl());
             control->setSegmentCount(2);
             return ObjPtr<View>(control);
         },
         [](View* v) { static_cast<SegmentedControl*>(v)->setSegmentCount(3); }},
        {"text field in a larger font",
         [] { return ObjPtr<View>(adopt(new ZXTextField({0, 0, 200, 30}))); },
         [](View* v) { static_cast<ZXTextField*>(v)->setFont(Font::systemFont(28)); }},
        {"auto-expanding editor given a long text",
         [] {
             auto editor = adopt(new AutoExpandingTextView({0, 0, 216, 80}));
             // The frame is 216 wide because the text view is inset by 8 on both sides, which
             // leaves the locked 200.
             editor->_lockWidth = 200;
             return ObjPtr<View>(editor);
         },
         [](View* v) { static_cast<AutoExpandingTextView*>(v)->setText(kLongText); }},
        {"auto-expanding editor with a taller minimum",
         [] {
             // The new minimum of 120 lies above the 80 the editor is created with.
             auto editor = adopt(new AutoExpandingTextView({0, 0, 216, 80}));
             editor->_lockWidth = 200;
             return ObjPtr<View>(editor);
         },
         [](View* v) { static_cast<AutoExpandingTextView*>(v)->set_minHeight(120); }},
    };
    ObjPtr<Window> window = KitTest::shownWindow({100, 100, 500, 300});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto container = adopt(new HuggingContainer({0, 0, 500, 300}));
        ObjPtr<View> control = c.make();
        container->addSubview(control.get());
        window->contentView()->addSubview(container.get());
        // The first layout is run to its end here, so that the size read next is the one the
        // control asked for before the change.
        container->setNeedsLayout(true);
        KitTest::settle();
        Size before = control->frame().size;
        // Without a layout so far, the size before would only be the one the control was created
        // with, and the comparison below would prove nothing.
        ASSERT_GT(container->layouts, 0);

        c.change(control.get());
        // Read before painting, so it is the control's own answer to the change, against which the
        // container's result is measured.
        Size wanted = control->intrinsicContentSize();
        // Painting at once, without a turn of the event loop: the layout runs first.
        window->host()->repaint();
        Size after = control->frame().size;
        EXPECT_NE(after, before) << "the content change must change the size it asks for";
        // An open dimension has no wanted value to compare with; the container has left it as it
        // was.
        if (wanted.width >= 0)
            EXPECT_EQ(after.width, wanted.width);
        if (wanted.height >= 0)
            EXPECT_EQ(after.height, wanted.height);
        // Only the editor has an inner view to check. In a box of 216 by 120 it must fill {8, 8,
        // 200, 104}.
        if (auto* editor = dynamic_cast<AutoExpandingTextView*>(control.get()))
            EXPECT_EQ(editor->_textView()->frame(), editor->bounds().insetBy(8, 8))
                << "the text view follows the box at once, not at the next hover-tracking pass";
        // Taken out so that the next control is laid out and painted in a window without this one.
        container->removeFromSuperview();
    }
}

// No container takes part here: the box is resized directly, and the editor alone has to bring its
// text view along.
TEST(IntrinsicSize, TheAutoExpandingTextViewFollowsItsBoxBeforeTheNextPaint)
{
    ObjPtr<Window> window = KitTest::shownWindow({100, 100, 400, 300});
    auto editor = adopt(new AutoExpandingTextView({10, 10, 200, 80}));
    window->contentView()->addSubview(editor.get());
    KitTest::settle();
    // Once larger and once smaller than the initial 200 by 80, since growing and shrinking must
    // both reach the text view. The 360 by 200 box gives {8, 8, 344, 184}, the 120 by 60 box {8,
    // 8, 104, 44}.
    for (Size size : {Size{360, 200}, Size{120, 60}}) {
        editor->setFrameSize(size);
        window->host()->repaint();
        EXPECT_EQ(editor->_textView()->frame(), (Rect{8, 8, size.width - 16, size.height - 16}))
            << "not only at the next hover-tracking pass";
    }
}
