// Renders the switch in its positions and looks, and three frames of a
// rolling label, into build/switch-and-spinner-light.png and -dark.png,
// checking the colours at points where the drawing rules fix them.

#include "Controls/CompletionSwitch/CompletionSwitch.h"
#include "Controls/SpinnerLabel/SpinnerLabel.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

constexpr double kScale = 2;

// Takes points and truncates to the pixel that holds them: 10.5 becomes pixel 21.
QColor pixelAt(const QImage& image, Point p)
{
    return image.pixelColor(int(p.x * kScale), int(p.y * kScale));
}

// Allows three levels of difference in each channel and demands a nearly opaque pixel, so the
// place has to lie inside a filled area and not on a smoothed edge.
void expectColor(const QImage& image, Point p, const char* assetName, const std::string& where)
{
    QColor expected = Color::named(assetName)->qColor();
    QColor got = pixelAt(image, p);
    EXPECT_NEAR(got.red(), expected.red(), 3) << where;
    EXPECT_NEAR(got.green(), expected.green(), 3) << where;
    EXPECT_NEAR(got.blue(), expected.blue(), 3) << where;
    EXPECT_GT(got.alpha(), 250) << where;
}

} // namespace

class SwitchAndSpinnerPicture : public ::testing::TestWithParam<Appearance> {
protected:
    // A member, so the appearance is in force before the test body creates any window.
    KitTest::DesktopAppearance desktop{GetParam()};
};

TEST_P(SwitchAndSpinnerPicture, PositionsLooksAndRollingFrames)
{
    QuilloryTest::VirtualMainLoop time;
    ObjPtr<Window> window = KitTest::shownWindow({100, 100, 320, 200});
    auto control = adopt(new CompletionSwitch({10, 10, 200.5, 28}));
    auto label = adopt(new SpinnerLabel({10, 60, 60, 54}));
    window->contentView()->addSubview(control.get());
    window->contentView()->addSubview(label.get());
    label->setFont(Font::systemFont(18));

    std::vector<std::pair<QImage, QString>> cells;
    // Handles pending events first, so the picture shows the state just set. Each picture is also
    // kept with its caption for the sheet drawn at the end, in the order of the calls.
    auto shoot = [&](View* view, const QString& caption) {
        QCoreApplication::processEvents();
        cells.emplace_back(renderView(view, kScale), caption);
        return cells.back().first;
    };
    Rect track = control->trackRect();
    // Four points inside either end of the track: whichever side the knob is on, the opposite
    // point shows the bare track or its fill.
    Point leftOfTrack{track.minX() + 4, track.midY()};
    Point rightOfTrack{track.maxX() - 4, track.midY()};
    // Worked out afresh at each call, so it follows the knob through drags and position changes.
    auto knobCentre = [&] {
        Rect k = control->knobRect(control->knobPosition());
        return Point{k.midX(), k.midY()};
    };

    QImage off = shoot(control.get(), "left, key");
    expectColor(off, knobCentre(), "segmented-control-stroke", "knob left: the edge colour");
    EXPECT_EQ(pixelAt(off, rightOfTrack).alpha(), 0) << "no fill at 0";

    // A copy of the starting place; the drag and the release are measured from it although the
    // knob has moved by then.
    Point p = knobCentre();
    KitTest::press(control.get(), p);
    KitTest::drag(control.get(), {p.x + 11, p.y});
    QImage dragging = shoot(control.get(), "dragged to the middle");
    EXPECT_GT(pixelAt(dragging, knobCentre()).alpha(), 250) << "the dragged knob is filled";
    KitTest::release(control.get(), {p.x + 11, p.y});
    time.run(0.3);

    control->set_knobPosition(1);
    QImage on = shoot(control.get(), "right, key");
    expectColor(on, leftOfTrack, "selection-normal", "knob right: the selection fill");
    EXPECT_EQ(pixelAt(on, knobCentre()).alpha(), 0) << "the knob is cut out of the fill";

    // Showing a second window takes the key status away from the first. The assertion stops the
    // test if it did not, as the colours below depend on it.
    ObjPtr<Window> other = KitTest::shownWindow({500, 100, 100, 100});
    ASSERT_FALSE(window->isKeyWindow());
    QImage inactive = shoot(control.get(), "right, window not key");
    expectColor(inactive, leftOfTrack, "control-disabled", "not key: the disabled fill");
    control->set_knobPosition(0);
    QImage inactiveOff = shoot(control.get(), "left, window not key");
    expectColor(inactiveOff, knobCentre(), "control-disabled", "not key: the disabled knob");
    other->orderOut();

    label->setValue(9);
    label->setValue(10, true);
    // The frames are set directly and the clock stands still, so the same three moments are drawn
    // in each run.
    for (double progress : {0.15, 0.4, 0.6}) {
        label->setProgress(progress);
        QImage frame = shoot(label.get(), QString("9 to 10 at %1").arg(progress));
        // The glyph shapes depend on the font, so no single pixel is compared; it is enough that
        // more than 50 are touched.
        int inked = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                inked += frame.pixelColor(x, y).alpha() > 0;
        EXPECT_GT(inked, 50) << "progress " << progress;
    }

    // Five pictures of the switch and three of the label fill four columns by two rows; a ninth
    // would fall below the sheet. The switch is 401 pixels wide and fits into 440, and the label's
    // 108 pixels end at 118, just above the caption at 120.
    int cellWidth = 440, cellHeight = 150;
    QImage sheet(cellWidth * 4, cellHeight * 2, QImage::Format_ARGB32);
    // The pictures are transparent where nothing is drawn, so the sheet takes the window colour of
    // the current appearance.
    sheet.fill(QApplication::palette().color(QPalette::Window));
    QPainter painter(&sheet);
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    for (size_t i = 0; i < cells.size(); ++i) {
        int x = int(i % 4) * cellWidth, y = int(i / 4) * cellHeight;
        painter.drawImage(x + 10, y + 10, cells[i].first);
        painter.drawText(QRect(x, y + cellHeight - 30, cellWidth, 24), Qt::AlignHCenter, cells[i].second);
    }
    // The painter must let go of the image before it is saved.
    painter.end();
    EXPECT_TRUE(KitTest::savePicture(sheet, std::string("switch-and-spinner-") + KitTest::appearanceName(GetParam())));
}

// Runs the test once for each appearance; the appearance's name is part of the file name, so the
// two sheets do not overwrite each other.
INSTANTIATE_TEST_SUITE_P(LightAndDark, SwitchAndSpinnerPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
