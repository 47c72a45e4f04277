/*
 * Drives a control of three segments with clicks, arrow keys and state changes, then compares its
 * selection, the number of actions sent and single pixels of a rendered image. The fixture shows
 * the control in a window with segment 0 selected and a target that counts the actions. The
 * expected pixels follow from the layout: 90 points give segments from 0 to 30, 30 to 60 and 60 to
 * 90.
 */
#include "Controls/SegmentedControl/SegmentedControl.h"
#include "Platform/Kit/Workspace.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/KitTestSupport.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Counts the draws and passes them on, so a test can tell that a redraw happened without looking
// at pixels.
class CountingSegmentedControl : public SegmentedControl {
public:
    using SegmentedControl::SegmentedControl;
    void drawRect(GraphicsContext& context, const Rect& dirty) override
    {
        ++draws;
        SegmentedControl::drawRect(context, dirty);
    }
    int draws = 0;
};

// The arguments are not interchangeable: the alpha test looks at a alone, so the rendered pixel
// goes first and the expected colour second.
bool nearlyOpaqueColor(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8 &&
           a.alpha() > 240;
}

QColor asset(const char* name)
{
    return Color::named(name)->qColor();
}

class Segmented : public ::testing::Test {
protected:
    ObjPtr<Window> window;
    ObjPtr<CountingSegmentedControl> control;
    ObjPtr<KitTest::RecordingView> owner;
    Selector changed{"segmentChanged:"};
    int actions = 0;

    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 200, 100});
        control = adopt(new CountingSegmentedControl({10, 30, 90, 28}));
        control->setSegmentCount(3);
        // Selected before the target and action are attached, so this step cannot reach the
        // counting handler.
        control->setSelectedSegment(0);
        owner = adopt(new KitTest::RecordingView("owner", {}, nullptr));
        owner->setActionHandler(changed, [this](ZFoundation::Object* sender) {
            EXPECT_EQ(sender, control.get());
            ++actions;
        });
        control->setTarget(owner.get());
        control->setAction(changed);
        window->contentView()->addSubview(control.get());
    }
    void TearDown() override
    {
        // The workspace is shared by the whole process, so a raised contrast would otherwise carry
        // over into the next test.
        Workspace::shared().setAccessibilityDisplayShouldIncreaseContrast(false);
        window->orderOut();
    }
    // At scale 1 a pixel coordinate equals a point of the control.
    QImage draw() { return renderView(control.get(), 1); }
};

} // namespace

TEST_F(Segmented, AClickSelectsTheSegmentUnderItAndSendsTheAction)
{
    // x 75 lies between 60 and 90, in the segment with index 2.
    KitTest::click(control.get(), {75, 14});
    EXPECT_EQ(control->selectedSegment(), 2);
    EXPECT_EQ(actions, 1);
    // A press that leaves its segment before the release selects nothing.
    KitTest::press(control.get(), {15, 14});
    KitTest::release(control.get(), {45, 14});
    EXPECT_EQ(control->selectedSegment(), 2);
    // Clicking the selected segment again changes nothing.
    KitTest::click(control.get(), {75, 14});
    EXPECT_EQ(actions, 1);
    control->setEnabled(false);
    KitTest::click(control.get(), {15, 14});
    EXPECT_EQ(control->selectedSegment(), 2);
    // Still the one action of the first click: the abandoned press, the repeated click and the
    // click on the disabled control added none.
    EXPECT_EQ(actions, 1);
}

TEST_F(Segmented, ArrowKeysMoveTheSelectionWithinTheSegments)
{
    // The keys are sent to the window, which needs the control as first responder to pass them on.
    window->makeFirstResponder(control.get());
    KitTest::keyClick(window.get(), Qt::Key_Right);
    EXPECT_EQ(control->selectedSegment(), 1);
    KitTest::keyClick(window.get(), Qt::Key_Right);
    // Already at index 2, so this press neither wraps round to 0 nor sends an action; three
    // presses give two actions.
    KitTest::keyClick(window.get(), Qt::Key_Right);
    EXPECT_EQ(control->selectedSegment(), 2);
    EXPECT_EQ(actions, 2);
    KitTest::keyClick(window.get(), Qt::Key_Left);
    EXPECT_EQ(control->selectedSegment(), 1);
    EXPECT_EQ(actions, 3);
}

TEST_F(Segmented, SeparatorsFlankOnlyAnUnselectedInnerSegment)
{
    // Three segments of 30 points; the middle one's separators are at x 29.5
    // and 60.5, the first under the selected segment's fill, drawn after it.
    QImage image = draw();
    QColor stroke = asset("segmented-control-stroke");
    EXPECT_TRUE(nearlyOpaqueColor(image.pixelColor(29, 14), asset("selection-normal")));
    EXPECT_TRUE(nearlyOpaqueColor(image.pixelColor(60, 14), stroke));
    EXPECT_TRUE(nearlyOpaqueColor(image.pixelColor(15, 14), asset("selection-normal")));
    // An unselected segment has no fill of its own, so its middle stays transparent.
    EXPECT_EQ(image.pixelColor(45, 14).alpha(), 0);

    // The middle segment is now selected, so the separator on its right goes away and the fill
    // takes its place.
    control->setSelectedSegment(1);
    image = draw();
    EXPECT_EQ(image.pixelColor(60, 14).alpha(), 0);
    EXPECT_TRUE(nearlyOpaqueColor(image.pixelColor(45, 14), asset("selection-normal")));

    // Two segments: no separators, and with none selected nothing is filled.
    control->setSegmentCount(2);
    // Minus one stands for no selection.
    control->setSelectedSegment(-1);
    image = draw();
    // The range leaves out five points at either end, clear of the outline.
    for (int x = 5; x < 85; ++x)
        EXPECT_EQ(image.pixelColor(x, 14).alpha(), 0) << x;
}

TEST_F(Segmented, ADisabledControlDrawsInTheDisabledColour)
{
    control->setEnabled(false);
    QImage image = draw();
    EXPECT_TRUE(nearlyOpaqueColor(image.pixelColor(15, 14), asset("control-disabled")));
    // x 60 is the separator between the last two segments, so the stroke changes colour along with
    // the fill at x 15.
    EXPECT_TRUE(nearlyOpaqueColor(image.pixelColor(60, 14), asset("control-disabled")));
}

TEST_F(Segmented, IncreasedContrastRedrawsWithABlackOutline)
{
    // Paints still pending from showing the window are handled first; otherwise they would count
    // as redraws caused by the contrast.
    QCoreApplication::processEvents();
    int before = control->draws;
    Workspace::shared().setAccessibilityDisplayShouldIncreaseContrast(true);
    QCoreApplication::processEvents();
    EXPECT_GT(control->draws, before);
    // x 45, y 0 is the middle of the top edge, where the outline runs.
    QColor edge = draw().pixelColor(45, 0);
    EXPECT_LT(edge.lightness(), 30);
    control->setEnabled(false);
    edge = draw().pixelColor(45, 0);
    EXPECT_NEAR(edge.red(), 172, 8); // the grey of inactive controls
    EXPECT_EQ(control->intrinsicContentSize().height, 28);
}
