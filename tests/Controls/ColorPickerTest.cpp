// The tag colour picker: swatch geometry and hit testing, choices by mouse,
// keys and assistive technology with the action sent only for a new
// choice, the focus ring's wrapping walk, the radio-group elements, and
// the popover under a colour button; every choice and the keyboard focus
// in light and dark are written to build/color-picker-light.png and -dark.png.

#include "Controls/ColorPicker/ColorPicker.h"
#include "Controls/ColorPicker/ColorPickerConstants.h"
#include "Controls/ColorPicker/ColorPickerPopover.h"
#include "Controls/ColorPicker/ColorPickerViewController.h"
#include "Platform/Kit/ColorsManagerWrapper.h"
#include "Platform/Kit/ViewAccessible.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPainter>

using Kit::Point;
using Kit::Rect;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// The plain presenter view is both the picker's superview and the target of its action, so a test
// can read what happened from two records: sent for actions and announcements for accessibility.
// The members are destroyed in reverse order, which lets go of the picker before the presenter and
// the window.
class ColorPickerTest : public ::testing::Test {
protected:
    ObjPtr<Kit::Window> window;
    ObjPtr<Kit::View> presenter;
    ObjPtr<ColorPicker> picker;
    Kit::Selector changed{"colorChanged:"};
    std::vector<int> sent;      // the selection each action found
    int announcements = 0;

    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 260, 120});
        presenter = adopt(new Kit::View({0, 0, 260, 120}));
        window->contentView()->addSubview(presenter.get());
        picker = adopt(new ColorPicker({20, 40, 204, 36}));
        presenter->addSubview(picker.get());
        // The handler reads the selection at the moment the action arrives, so an entry in sent
        // also shows that the picker had stored the new choice before it sent.
        presenter->setActionHandler(changed, [this](ZFoundation::Object* sender) {
            EXPECT_EQ(sender, picker.get());
            sent.push_back(picker->selectedIndex());
        });
        picker->setTarget(presenter.get());
        picker->setAction(changed);
        // Key clicks go to the window, which passes them to its first responder; without this the
        // keyboard tests would not reach the picker.
        window->makeFirstResponder(picker.get());
        // The view is compared with whatever picker holds at the time of the call, so a test that
        // puts another picker into the member has that one counted instead. Notifications of every
        // kind count.
        Kit::setAccessibilityObserver([this](Kit::View* view, Kit::AccessibilityNotification) {
            if (view == picker.get())
                ++announcements;
        });
        QCoreApplication::processEvents();
    }
    // The observer captures the fixture and is installed outside it, so it has to go before the
    // fixture does.
    void TearDown() override { Kit::setAccessibilityObserver(nullptr); }

    // The centre in the picker's own coordinates: x is 18 + 28 * i and y is 18, so swatch 3 gives
    // (102, 18).
    static Point centreOf(int i)
    {
        Rect r = ColorPicker::swatchRect(i);
        return {r.midX(), r.midY()};
    }
};

} // namespace

TEST(ColorPickerGeometry, SevenSwatchesEightPointsApartWithAnEightPointMargin)
{
    // A step of 28 is a 20 point swatch and its 8 point gap. The last swatch runs from 176 to 196,
    // and the 8 point margin after it gives the width of 204; 8 + 20 + 8 gives the height of 36.
    for (int i = 0; i < ColorPicker::colorCount; ++i)
        EXPECT_EQ(ColorPicker::swatchRect(i), (Rect{8.0 + 28 * i, 8, 20, 20})) << i;
    EXPECT_EQ(adopt(new ColorPicker)->intrinsicContentSize(), (Kit::Size{204, 36}));
    EXPECT_EQ(ColorPicker::colorCount, int(ColorPickerConstants::numberOfColors));
    // An index of -1 means no swatch. The points sit close to the edges: (8, 8) is the very corner
    // of swatch 0 and counts as inside, 27.9 falls just short of its far edge at 28, and 195 is
    // still in swatch 6 while 200 is in the right margin.
    struct Case {
        Point p;
        int index;
    } cases[] = {
        {{8, 8}, 0},    {{27.9, 27.9}, 0}, {{30, 18}, -1}, // the gap between 0 and 1
        {{36, 18}, 1},  {{18, 4}, -1},     {{18, 30}, -1}, // the margins above and below
        {{195, 18}, 6}, {{200, 18}, -1},   {{-1, 18}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorPicker::swatchIndexAt(c.p), c.index) << c.p.x << "," << c.p.y;
}

TEST_F(ColorPickerTest, AClickChoosesTheSwatchAndSendsOnlyANewChoice)
{
    KitTest::click(picker.get(), centreOf(3));
    EXPECT_EQ(picker->selectedIndex(), 3);
    // A click moves the keyboard focus along with the choice, so the arrow keys go on from the
    // clicked swatch.
    EXPECT_EQ(picker->focusedIndex(), 3);
    EXPECT_EQ(sent, std::vector<int>{3});
    EXPECT_EQ(announcements, 1);

    KitTest::click(picker.get(), {30, 18}); // the gap between swatches 0 and 1
    // x = 100 is within the columns of swatch 3, which run from 92 to 112, so only the height
    // rules this point out.
    KitTest::click(picker.get(), {100, 2}); // the margin
    KitTest::click(picker.get(), centreOf(3)); // the colour already chosen
    EXPECT_EQ(picker->selectedIndex(), 3);
    EXPECT_EQ(sent, std::vector<int>{3}) << "nothing new to commit";
    EXPECT_EQ(announcements, 1);
}

TEST_F(ColorPickerTest, DraggingAlongTheRowChoosesEachSwatchCrossedAndSendsOnceAtTheEnd)
{
    KitTest::press(picker.get(), centreOf(2));
    // Read straight after the press, before any drag, so the first entry shows that the press
    // itself already chooses.
    std::vector<int> seen{picker->selectedIndex()};
    // x goes from 74 to 158 in steps of 4 and ends exactly on the centre of swatch 5. Some steps
    // land in gaps, such as 86 and 90 between swatches 2 and 3; the choice has to stay put there,
    // or a -1 would turn up in seen.
    for (double x = centreOf(2).x; x <= centreOf(5).x; x += 4) {
        KitTest::drag(picker.get(), {x, 18});
        if (picker->selectedIndex() != seen.back())
            seen.push_back(picker->selectedIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5}));
    // The press changes the choice from 0 to 2, and the drag then changes it to 3, 4 and 5.
    EXPECT_EQ(announcements, 4) << "one per change";
    EXPECT_TRUE(sent.empty()) << "not before the release";
    KitTest::release(picker.get(), centreOf(5));
    EXPECT_EQ(sent, std::vector<int>{5});

    // Out and back to where the press began: no new choice, no action.
    sent.clear();
    // The choice does change to 6 on the way, so what decides about the action is the selection
    // before the press compared with the one at the release, not whether anything changed in
    // between.
    KitTest::press(picker.get(), centreOf(5));
    KitTest::drag(picker.get(), centreOf(6));
    KitTest::drag(picker.get(), centreOf(5));
    // The release lies outside the 204 by 36 picker. It ends the drag without changing the choice
    // that the last drag made.
    KitTest::release(picker.get(), {240, 100});
    EXPECT_EQ(picker->selectedIndex(), 5);
    EXPECT_TRUE(sent.empty());
}

TEST_F(ColorPickerTest, ArrowKeysWalkTheFocusRoundTheRowWithoutChoosing)
{
    struct Case {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {
        {0, Qt::Key_Left, 6}, {6, Qt::Key_Right, 0}, {3, Qt::Key_Left, 2}, {3, Qt::Key_Right, 4},
    };
    for (const Case& c : cases) {
        // This loop ends only because moveRight wraps from 6 to 0. The focus carries over from
        // case to case: the first leaves it on 6, where the second starts without a step, and the
        // third needs three steps from 0.
        while (picker->focusedIndex() != c.from)
            picker->moveRight();
        KitTest::keyClick(window.get(), c.key);
        EXPECT_EQ(picker->focusedIndex(), c.to) << c.from;
        EXPECT_EQ(picker->selectedIndex(), 0) << "the choice stays";
    }
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(announcements, 0);
    // The ring's mask follows the focus, here on swatch 4 after the last case, and not the choice,
    // which is still 0.
    EXPECT_EQ(picker->focusRingMaskBounds(), ColorPicker::swatchRect(picker->focusedIndex()));
}

TEST_F(ColorPickerTest, SpaceChoosesTheFocusedSwatchAndSendsWhenThatIsNew)
{
    // Moving the focus leaves the choice at 0, so the Space below makes a new choice and must
    // send.
    picker->moveRight();
    picker->moveRight();
    picker->moveRight();
    picker->moveRight(); // focus on 4
    KitTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_EQ(picker->selectedIndex(), 4);
    EXPECT_EQ(sent, std::vector<int>{4});
    KitTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(sent, std::vector<int>{4}) << "the focused swatch is already chosen";
}

TEST_F(ColorPickerTest, ChoosingTheChosenSwatchLeavesTheFocusWhereTheKeysPutIt)
{
    // Setting the index from code moves the focus to 2 as well and announces the change, but sends
    // no action, as the empty sent at the end confirms.
    picker->setSelectedIndex(2);
    ASSERT_EQ(announcements, 1);
    picker->moveLeft();
    picker->moveLeft(); // focus on 0
    picker->setSelectedIndex(2);
    EXPECT_EQ(picker->focusedIndex(), 0);
    EXPECT_EQ(announcements, 1) << "no announcement for the same value";
    // A click on the chosen swatch counts as no choice at all: the focus stays on 0 instead of
    // jumping to the clicked swatch.
    KitTest::click(picker.get(), centreOf(2));
    EXPECT_EQ(picker->focusedIndex(), 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(ColorPickerTest, SwatchesAreRadioButtonsOfARadioGroup)
{
    picker->setSelectedIndex(5);
    QAccessibleInterface* group = picker->accessible();
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Tag color");
    EXPECT_EQ(group->text(Kit::identifierText), "ColorPicker");
    ASSERT_EQ(group->childCount(), 7);
    for (int i = 0; i < 7; ++i) {
        QAccessibleInterface* swatch = group->child(i);
        SCOPED_TRACE(i);
        // Index and parent are checked in both directions, since assistive tools walk the tree up
        // as well as down.
        EXPECT_EQ(group->indexOfChild(swatch), i);
        EXPECT_EQ(swatch->parent(), group);
        EXPECT_EQ(swatch->role(), QAccessible::RadioButton);
        EXPECT_EQ(swatch->text(QAccessible::Name), QString("Color %1").arg(i));
        EXPECT_TRUE(swatch->state().checkable);
        EXPECT_EQ(swatch->state().checked, i == 5);
        EXPECT_EQ(swatch->state().selected, i == 5);
        // The interface works in screen coordinates, so the swatch's rectangle is converted first;
        // its centre then serves as the point for the hit test.
        QRect expected = Kit::screenRectInView(picker.get(), ColorPicker::swatchRect(i));
        EXPECT_EQ(swatch->rect(), expected);
        EXPECT_EQ(group->childAt(expected.center().x(), expected.center().y()), swatch) << "hit test";
    }
    // A 2 by 2 rectangle round (30, 18), the middle of the gap between swatches 0 and 1. The
    // interface may answer with nothing or with some other element, as long as that is not a radio
    // button.
    QRect gap = Kit::screenRectInView(picker.get(), {29, 17, 2, 2});
    QAccessibleInterface* inGap = group->childAt(gap.center().x(), gap.center().y());
    EXPECT_TRUE(inGap == nullptr || inGap->role() != QAccessible::RadioButton) << "the gap is no swatch";
    // Unlike childAt above, this hit test takes a point in the view's own coordinates.
    EXPECT_EQ(picker->accessibilityHitTest({30, 18}), nullptr);
    EXPECT_EQ(picker->accessibilityHitTest(centreOf(2))->accessibilityIndex(), 2);

    // "press" chooses the swatch and refreshes the elements, without the action.
    QAccessibleInterface* third = group->child(3);
    ASSERT_NE(third->actionInterface(), nullptr);
    ASSERT_TRUE(third->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(picker->selectedIndex(), 3);
    // The swatches are fetched from the group again, because the press refreshed the elements.
    EXPECT_TRUE(group->child(3)->state().checked);
    EXPECT_FALSE(group->child(5)->state().checked);
    EXPECT_TRUE(sent.empty());
    // One announcement for setSelectedIndex(5) at the start and one for the press.
    EXPECT_EQ(announcements, 2);
}

TEST_F(ColorPickerTest, OnlyTheStandaloneModeDrawsItsOwnBackground)
{
    QColor background = ColorPickerConstants::backgroundColor().qColor();
    // At a scale of 1 a pixel is a point, so (4, 18) is in the left margin, halfway between the
    // picker's edge and swatch 0, where only a background can show.
    QImage standalone = Kit::renderView(picker.get(), 1);
    EXPECT_TRUE(KitTest::pixelIs(standalone, 4, 18, background)) << KitTest::describePixel(standalone, 4, 18);
    EXPECT_EQ(standalone.pixelColor(0, 0).alpha(), 0) << "rounded corners";
    picker->setMode(ColorPicker::Mode::popover);
    QImage popover = Kit::renderView(picker.get(), 1);
    EXPECT_EQ(popover.pixelColor(4, 18).alpha(), 0);
}

TEST_F(ColorPickerTest, ThePopoverHangsUnderTheButtonMarksItAndClosesOnAPressOutsideOrEscape)
{
    auto button = adopt(new ColorButton({60, 80, 30, 30}));
    presenter->addSubview(button.get());
    auto controller = adopt(new ColorPickerViewController);
    // The controller brings its own picker. Putting it in the fixture's member makes the action
    // handler and the accessibility observer, which both look at that member, follow this one.
    picker = controller->picker();
    picker->setTarget(presenter.get());
    picker->setAction(changed);
    picker->setSelectedIndex(1);

    // Both rounds use the same controller and button, so the second also shows that the popover
    // can be opened again after it was closed.
    for (bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "press outside");
        ObjPtr<ColorPickerPopover> popover = ColorPickerPopover::show(controller.get(), button.get());
        ASSERT_TRUE(popover);
        popover.reset(); // it keeps itself while shown
        ASSERT_EQ(window->floatingLayers().size(), 1u);
        // A plain pointer into the window's list, good only while the popover is shown; nothing
        // below uses it once the popover has closed.
        Kit::FloatingLayer* layer = window->floatingLayers().front().get();
        EXPECT_EQ(picker->mode(), ColorPicker::Mode::popover);
        EXPECT_TRUE(button->pickerVisible);
        // Converting to a null view gives window coordinates, the same as the layer's frame. y
        // grows upwards there, so hanging under the swatch means that the layer's top edge is the
        // gap below the swatch's lower edge.
        Rect swatch = button->convertRectToView(button->swatchRect(), nullptr);
        EXPECT_DOUBLE_EQ(layer->frame().maxY(), swatch.minY() - ColorPickerPopover::gap) << "under the swatch";
        EXPECT_DOUBLE_EQ(layer->frame().midX(), swatch.midX());
        // The background lies beneath the picker in the popover's frame view.
        ASSERT_EQ(picker->superview()->subviews().front().get(), picker->backgroundView());
        EXPECT_EQ(picker->backgroundView()->frame(), picker->superview()->bounds());

        KitTest::click(picker.get(), centreOf(4));
        EXPECT_EQ(sent.back(), 4);
        EXPECT_TRUE(layer->isVisible()) << "a choice does not close it";
        if (byEscape)
            KitTest::keyClick(window.get(), Qt::Key_Escape);
        else
            KitTest::click(presenter.get(), {250, 10});
        EXPECT_TRUE(window->floatingLayers().empty());
        EXPECT_FALSE(button->pickerVisible);
        // Back to 1, so that the click on swatch 4 is a new choice in the second round too and
        // sends again.
        picker->setSelectedIndex(1);
    }
}

namespace {
// The member is built before the test body and outlives it, so the palette and the colours read
// there belong to the appearance under test.
class ColorPickerPicture : public ::testing::TestWithParam<Kit::Appearance> {
protected:
    KitTest::DesktopAppearance desktop{GetParam()};
};
} // namespace

TEST_P(ColorPickerPicture, EachColourChosenAndTheKeyboardFocus)
{
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 260, 80});
    auto picker = adopt(new ColorPicker({20, 20, 204, 36}));
    window->contentView()->addSubview(picker.get());
    window->makeFirstResponder(picker.get());
    constexpr int scale = 2;
    // Each row is the picker's 72 pixels at double scale with 8 above and 8 below, 88 in all.
    // Seven rows hold the choices; the last two hold the focus picture, which is 112 pixels high,
    // and its caption.
    const int rowHeight = 36 * scale + 16;
    QImage sheet(204 * scale + 40, rowHeight * 9, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QApplication::palette().color(QPalette::Window));
    QPainter painter(&sheet);
    painter.setFont(QFont("DejaVu Sans", 8));
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    for (int chosen = 0; chosen < 7; ++chosen) {
        picker->setSelectedIndex(chosen);
        QImage picture = Kit::renderView(picker.get(), scale);
        // The chosen disc carries the check mark; the others are plain.
        for (int i = 0; i < 7; ++i) {
            Rect r = ColorPicker::swatchRect(i);
            // A spot on the stroke of the check mark, given from the swatch's corner and then
            // scaled: for swatch 0 it is pixel (33, 42).
            QPoint checkStroke(int((r.minX() + 8.5) * scale), int((r.minY() + 13.2) * scale));
            QColor plain = Kit::ColorsManagerWrapper::colorForIndex(uint64_t(i))->qColor();
            // One comparison covers both directions: an unchosen swatch must show its plain colour
            // here, within a tolerance of 12, and the chosen one must not.
            EXPECT_EQ(KitTest::pixelIs(picture, checkStroke.x(), checkStroke.y(), plain, 12), i != chosen)
                << "swatch " << i << " with " << chosen << " chosen: " << KitTest::describePixel(picture, checkStroke.x(), checkStroke.y());
        }
        painter.drawImage(20, chosen * rowHeight + 8, picture);
    }
    // Keyboard focus: the ring round swatch 2 while 6 stays chosen, as the window draws it.
    picker->moveLeft();
    // Choosing 6 in the last round put the focus there too, so four steps to the left lead through
    // 5, 4 and 3 to 2.
    picker->moveLeft();
    picker->moveLeft();
    picker->moveLeft();
    ASSERT_EQ(picker->focusedIndex(), 2);
    QImage windowPicture = window->host()->grab().toImage();
    // The picker with 10 points to spare on each side, so that a ring outside its bounds would not
    // be cut off. The image counts y from the top and the window from the bottom, hence 80 - 20 -
    // 36 - 10 = 14 for the upper edge.
    QImage focused = windowPicture.copy(QRect(10, 80 - 20 - 36 - 10, 224, 56));
    Rect ring = ColorPicker::swatchRect(2);
    // The picker begins at (10, 10) in this crop, so the pixel is (84, 16): over the middle of
    // swatch 2 and 2 points beyond its edge, where the background would show without a ring.
    QColor atRing = focused.pixelColor(int(10 + ring.midX()), int(10 + ring.minY() - 2));
    EXPECT_NE(atRing, ColorPickerConstants::backgroundColor().qColor()) << "the focus ring shows above swatch 2";
    painter.drawImage(0, 7 * rowHeight + 8, focused.scaled(focused.size() * scale));
    painter.drawText(QRect(0, 9 * rowHeight - 18, sheet.width(), 16), Qt::AlignHCenter, "keyboard focus on Color 2");
    // The painter has to finish with the sheet before the sheet is saved.
    painter.end();
    EXPECT_TRUE(KitTest::savePicture(sheet, std::string("color-picker-") + KitTest::appearanceName(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ColorPickerPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
