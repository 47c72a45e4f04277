// Focus, on-state and selection must stand out from what lies around them
// by a contrast ratio of at least 3:1, in light and in dark, measured on the
// rendered window (build/contrast-light.png, build/contrast-dark.png).

#include "Controls/CompletionSwitch/CompletionSwitch.h"
#include "Controls/SegmentedControl/SegmentedControl.h"
#include "Controls/TextFields/ZXTextField.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

constexpr double kMinimumContrast = 3;

class Contrast : public ::testing::TestWithParam<Appearance> {
protected:
    // The colour of the host pixel under a point of the view.
    static QColor at(const QImage& image, View* view, Point p) { return image.pixelColor(KitTest::qtPoint(view, p)); }

    // Both points are in the view's own coordinates: one on the feature that has to stand out, the
    // other on what surrounds it.
    static void expectContrast(const QImage& image, View* view, Point shown, Point around, const std::string& what)
    {
        QColor a = at(image, view, shown), b = at(image, view, around);
        EXPECT_GE(KitTest::contrastRatio(a, b), kMinimumContrast)
            << what << ": " << a.name().toStdString() << " against " << b.name().toStdString();
    }

    KitTest::DesktopAppearance desktop{GetParam()};
};

} // namespace

TEST_P(Contrast, FocusOnStateAndSelectionStandOutFromTheirBackground)
{
    ObjPtr<Window> window = KitTest::shownWindow({100, 100, 300, 170});
    // Fills the host with its background, so that the spots no control covers have a real colour
    // to measure against.
    window->host()->setAutoFillBackground(true);
    View* content = window->contentView();
    auto field = adopt(new ZXTextField({20, 120, 200, 30}));
    field->setStringValue(u"Being edited");
    auto idle = adopt(new ZXTextField({230, 120, 60, 30}));
    auto control = adopt(new CompletionSwitch({20, 70, 200, 28}));
    control->set_knobPosition(1);
    auto segmented = adopt(new SegmentedControl({20, 20, 240, 28}));
    segmented->setSegmentCount(3);
    segmented->setLabel(u"All", 0);
    segmented->setLabel(u"Open", 1);
    segmented->setLabel(u"Done", 2);
    segmented->setSelectedSegment(0);
    for (View* v : std::initializer_list<View*>{field.get(), idle.get(), control.get(), segmented.get()})
        content->addSubview(v);
    window->makeFirstResponder(field.get());
    KitTest::settle();
    ASSERT_TRUE(field->isBeingEdited());
    // The focused border is measured below, which makes sense only if the field is being edited in
    // the key window.
    ASSERT_TRUE(window->isKeyWindow());

    QImage image = window->host()->grab().toImage();
    EXPECT_TRUE(KitTest::savePicture(image, std::string("contrast-") + KitTest::appearanceName(GetParam())));

    double midY = field->bounds().midY();
    // The border's column against the field's fill just inside it.
    expectContrast(image, field.get(), {0, midY}, {4, midY}, "focused border against the field");
    // The idle field is the yardstick: the same two spots are measured in both fields, and the
    // focused border must stand out strictly more than the resting one.
    EXPECT_GT(KitTest::contrastRatio(at(image, field.get(), {0, midY}), at(image, field.get(), {4, midY})),
              KitTest::contrastRatio(at(image, idle.get(), {0, midY}), at(image, idle.get(), {4, midY})))
        << "focus shows more than rest";

    Rect track = control->trackRect();
    Rect knob = control->knobRect(1);
    // At position 1 the knob is at the right end, so a point 4 in from the left end of the track
    // shows the bare on-state fill.
    Point onFill{track.minX() + 4, track.midY()};
    expectContrast(image, control.get(), onFill, {knob.midX(), knob.midY()}, "on: the fill against the cut-out knob");
    // The point goes from the control to window coordinates, which the null view stands for, and
    // from there into the content view. (5, 5) is bare window, as the lowest control starts at y =
    // 20.
    expectContrast(image, content, content->convertPointFromView(control->convertPointToView(onFill, nullptr), nullptr),
                   {5, 5}, "on: the fill against the window");

    // A segment is 240 / 3 = 80 wide, so the points are at x = 40 in the selected one and x = 120
    // in its neighbour. A height of 5 out of 28 keeps them near the edge, away from the label in
    // the middle.
    double w = segmented->bounds().width() / 3;
    expectContrast(image, segmented.get(), {w / 2, 5}, {w * 1.5, 5}, "selected segment against an unselected one");
    window->orderOut();
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, Contrast, KitTest::lightAndDark(), KitTest::appearanceParamName);
