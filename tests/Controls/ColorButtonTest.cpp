// The tag colour button: where its swatch lies, which presses count as
// clicks, which colours each state shows, the timed programmatic press and
// its accessibility element; its states in light and dark are written to
// build/color-button-light.png and -dark.png.

#include "Controls/ColorPicker/ColorButton.h"
#include "Platform/Kit/ColorsManagerWrapper.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QTimer>

using Kit::Point;
using Kit::Rect;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

QColor colorButtonQColor(const Kit::Color& color) { return color.qColor(); }

// The result is dereferenced at once, so i must be an index the palette has a colour for; the
// tests use 0 to 6.
Kit::Color colorButtonPalette(uint64_t i) { return *Kit::ColorsManagerWrapper::colorForIndex(i); }
Kit::Color colorButtonDark(uint64_t i) { return *Kit::ColorsManagerWrapper::darkBackgroundColorForIndex(i); }

// Shows one button inside an owner view that is also its target. The handler counts the actions
// that arrive, so a test can tell a sent click from a mere highlight.
class ColorButtonTest : public ::testing::Test {
protected:
    ObjPtr<Kit::Window> window;
    ObjPtr<Kit::View> owner;
    ObjPtr<ColorButton> button;
    Kit::Selector pick{"pickColor:"};
    int actions = 0;

    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 200, 120});
        // Keeps the pointer away from the button, which covers 20 to 50 in both directions, so no
        // test begins with a hover.
        KitTest::movePointer(window.get(), {190, 110});
        owner = adopt(new Kit::View({0, 0, 200, 120}));
        window->contentView()->addSubview(owner.get());
        button = adopt(new ColorButton({20, 20, 30, 30}));
        owner->addSubview(button.get());
        // Registered for the one selector the button is given below; it also checks that the
        // button passes itself as the sender.
        owner->setActionHandler(pick, [this](ZFoundation::Object* sender) {
            EXPECT_EQ(sender, button.get());
            ++actions;
        });
        button->setTarget(owner.get());
        button->setAction(pick);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(ColorButtonGeometry, SwatchIsACentredWholePointSquareOrTheWholeNarrowBounds)
{
    // Each origin is half the space left beside the 20-point swatch: (30 - 20) / 2 = 5. Width
    // alone decides whether the bounds are used instead, as the last row shows: 17 points high,
    // yet still a full square.
    struct Case {
        double width, height;
        Rect swatch;
    } cases[] = {
        {16, 16, {0, 0, 16, 16}},  // narrower than the swatch: the bounds
        {20, 20, {0, 0, 20, 20}},  // exactly the swatch: the bounds
        {30, 30, {5, 5, 20, 20}},
        {25, 25, {3, 3, 20, 20}},  // 2.5 rounds away from zero
        {41, 24, {11, 2, 20, 20}}, // 10.5 up, 2 stays
        {22, 17, {1, -2, 20, 20}}, // wider but lower: -1.5 rounds to -2
    };
    for (const Case& c : cases) {
        auto b = adopt(new ColorButton({7, 9, c.width, c.height}));
        EXPECT_EQ(b->swatchRect(), c.swatch) << c.width << "x" << c.height << " (the frame's origin is not added)";
    }
    EXPECT_EQ(adopt(new ColorButton)->intrinsicContentSize(), (Kit::Size{20, 20}));
}

TEST(ColorButtonGeometry, HitAreaIsTheOvalInsetByHalfTheLine)
{
    auto b = adopt(new ColorButton({0, 0, 30, 30})); // swatch (5, 5, 20, 20), oval (6, 6, 18, 18)
    // The oval is a circle of radius 9 around (15, 15). At (6.5, 15) the distance is 8.5, a hit;
    // at (5.5, 15) it is 9.5, a miss although the swatch begins at 5; at (7, 7) it is about 11.3.
    struct Case {
        Point p;
        bool hit;
    } cases[] = {
        {{15, 15}, true}, {{6.5, 15}, true},  {{23.5, 15}, true}, {{15, 6.5}, true},
        {{5.5, 15}, false}, {{24.5, 15}, false}, {{7, 7}, false},  {{23, 23}, false}, // corners of the square
        {{2, 2}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b->isOnHitArea(c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST(ColorButtonLook, StatesTakeTheirColoursInOrderOfPrecedence)
{
    Kit::Application::shared();
    auto b = adopt(new ColorButton({0, 0, 20, 20}));
    b->colorIndex = 3;
    QColor colour = colorButtonQColor(colorButtonPalette(3)), dark = colorButtonQColor(colorButtonDark(3));
    // If the two colours were equal, the comparisons below could not tell the states apart.
    ASSERT_NE(colour, dark);
    // Reduces a look to a fill and stroke pair of QColor, so each state takes one comparison.
    auto look = [&] {
        ColorButton::Look l = b->currentLook();
        return std::pair{l.fill.qColor(), l.stroke.qColor()};
    };
    EXPECT_EQ(look(), std::pair(colour, colour)) << "at rest";
    b->pickerVisible = true;
    EXPECT_EQ(look(), std::pair(colour, dark)) << "open picker";
    // The press stays on until its timer fires, and no event loop runs in this test. It is
    // therefore still pending when the picker closes, and the last check sees the pressed look.
    b->performPress();
    EXPECT_EQ(look(), std::pair(colour, dark)) << "the open picker wins over the press";
    b->pickerVisible = false;
    EXPECT_EQ(look(), std::pair(dark, dark)) << "pressed";
}

TEST_F(ColorButtonTest, AClickCountsWhereItIsReleased)
{
    // Points are in the button's coordinates, with the swatch from 5 to 25. Only the release point
    // decides: the second row starts off the oval and still sends, the third starts on it and does
    // not.
    struct Case {
        Point down, up;
        bool sends;
    } cases[] = {
        {{15, 15}, {15, 15}, true},
        {{7, 7}, {15, 15}, true},   // began in the square's corner, outside the oval
        {{15, 15}, {7, 7}, false},  // dragged off the oval
        {{15, 15}, {28, 15}, false}, // outside the swatch
    };
    for (const Case& c : cases) {
        actions = 0;
        KitTest::press(button.get(), c.down);
        // The highlight is compared with isOnHitArea() itself, so press, drag and hit test must
        // agree on one shape.
        EXPECT_EQ(button->isHighlighted(), button->isOnHitArea(c.down));
        KitTest::drag(button.get(), c.up);
        EXPECT_EQ(button->isHighlighted(), button->isOnHitArea(c.up)) << "the press follows the pointer";
        KitTest::release(button.get(), c.up);
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_EQ(actions, c.sends ? 1 : 0) << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
    }
}

TEST_F(ColorButtonTest, WithoutAnActionAClickAndAnAccessibilityPressOnlyHighlight)
{
    // An empty selector leaves the target set but gives the button nothing to send.
    button->setAction({});
    KitTest::press(button.get(), {15, 15});
    EXPECT_TRUE(button->isHighlighted());
    KitTest::release(button.get(), {15, 15});
    // Reports success even without an action, and returns while the highlight is still showing.
    EXPECT_TRUE(button->accessibilityPerformPress());
    EXPECT_TRUE(button->isHighlighted());
    // The press ends on a timer, which a busy machine may fire late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isHighlighted(); }, 2000));
    EXPECT_EQ(actions, 0);
}

TEST_F(ColorButtonTest, TheProgrammaticPressShowsForATenthOfASecondOnATimerThenSendsOnce)
{
    bool pressedMidway = false;
    // A probe halfway through the press. It fires only once qWaitFor() below runs the event loop,
    // and records whether the button was still highlighted with nothing sent.
    QTimer::singleShot(50, [&] { pressedMidway = button->isHighlighted() && actions == 0; });
    button->performPress();
    EXPECT_TRUE(button->isHighlighted()) << "returned at once: no nested loop";
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isHighlighted(); }, 2000));
    // Stays false if the press had ended, or had sent its action, by the time of the probe.
    EXPECT_TRUE(pressedMidway);
    EXPECT_EQ(actions, 1);

    // A second press during the first ends the first, then shows its own.
    button->performPress();
    // Ending the first press early still sends its action, so the count goes from 1 to 2 at once;
    // the second press sends its own when its timer ends, which makes 3.
    button->performPress();
    EXPECT_EQ(actions, 2);
    EXPECT_TRUE(button->isPressPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isPressPending(); }, 2000));
    EXPECT_EQ(actions, 3);
    EXPECT_FALSE(button->isPressPending());
}

TEST_F(ColorButtonTest, TheTargetIsNotKeptAlive)
{
    auto target = adopt(new Kit::View);
    int reached = 0;
    target->setActionHandler(pick, [&](ZFoundation::Object*) { ++reached; });
    // Replaces the owner set up by the fixture, so clicks now count in reached and no longer in
    // actions.
    button->setTarget(target.get());
    KitTest::click(button.get(), {15, 15});
    EXPECT_EQ(reached, 1);
    // The token expires with the view, which shows its destruction without touching the view
    // itself.
    std::weak_ptr<const char> life = target->lifeToken();
    // Drops the only reference the test holds; if the button held another, the token would stay
    // valid.
    target.reset();
    EXPECT_TRUE(life.expired()) << "the button held no reference";
    EXPECT_EQ(button->target(), nullptr);
    KitTest::click(button.get(), {15, 15}); // no target: along the responder chain, nobody answers
    EXPECT_EQ(actions, 0);
}

TEST_F(ColorButtonTest, HoverFollowsTheOvalAndLeavesNoTraceWhileThePickerIsOpen)
{
    button->colorIndex = 1;
    KitTest::movePointerTo(button.get(), {15, 15});
    EXPECT_TRUE(button->isMouseInside());
    KitTest::movePointerTo(button.get(), {7, 7});
    EXPECT_FALSE(button->isMouseInside()) << "the square's corner is off the oval";
    // Moves back onto the oval, so that the picker opens while the button is hovered.
    KitTest::movePointerTo(button.get(), {15, 15});
    button->pickerVisible = true;
    // Taken with hover and picker both on. The look must be the same after the pointer leaves,
    // since the open picker alone decides it.
    ColorButton::Look open = button->currentLook();
    KitTest::movePointer(window.get(), {190, 110});
    EXPECT_FALSE(button->isMouseInside());
    EXPECT_EQ(button->currentLook().fill.qColor(), open.fill.qColor());
    EXPECT_EQ(button->currentLook().stroke.qColor(), open.stroke.qColor());
}

TEST_F(ColorButtonTest, IsAnAccessibleButtonLabelledColor)
{
    QAccessibleInterface* element = button->accessible();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_EQ(element->text(QAccessible::Name), "Color");
    EXPECT_FALSE(element->state().disabled);
    EXPECT_FALSE(button->acceptsFirstResponder()) << "takes no keyboard focus";
    auto* actionsOf = element->actionInterface();
    ASSERT_NE(actionsOf, nullptr);
    // Goes through the same timed press as performPress(), so the action arrives later and has to
    // be waited for.
    actionsOf->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return actions == 1; }, 2000));
}

namespace {
class ColorButtonPicture : public ::testing::TestWithParam<Kit::Appearance> {
protected:
    // A member, so the appearance is in force before the test body creates its window or reads the
    // palette, and lasts until the body has ended.
    KitTest::DesktopAppearance desktop{GetParam()};
};
} // namespace

TEST_P(ColorButtonPicture, RegularAndSidebarLooks)
{
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 200, 100});
    KitTest::movePointer(window.get(), {190, 90});
    auto b = adopt(new ColorButton({10, 10, 30, 30}));
    window->contentView()->addSubview(b.get());
    QCoreApplication::processEvents();
    constexpr int scale = 4;
    // Swatch (5, 5, 20, 20) at 4x: the ring from 5 to 7 points from the left,
    // the halo from 8, the disc from 9.
    auto at = [](double x, double y) { return QPoint(int(x * scale), int(y * scale)); };
    // Each sample lies inside its band and off the edges, where smoothing would mix colours: 6 in
    // the ring, 7.5 in the gap before the halo, 8.5 in the halo.
    const QPoint ring = at(6, 15), gap = at(7.5, 15), disc = at(15, 15), halo = at(8.5, 15);

    // One row per column of the sheet. The pressed shot has hover set as well, because the pointer
    // has to be on the button to press it.
    struct Shot {
        const char* caption;
        ColorButtonMode mode;
        bool selected, hover, pressed, picker;
    } shots[] = {
        {"regular", ColorButtonMode::regular, false, false, false, false},
        {"hover", ColorButtonMode::regular, false, true, false, false},
        {"pressed", ColorButtonMode::regular, false, true, true, false},
        {"picker open", ColorButtonMode::regular, false, false, false, true},
        {"sidebar", ColorButtonMode::sidebar, false, false, false, false},
        {"sidebar selected", ColorButtonMode::sidebar, true, false, false, false},
    };
    // A cell is 30 * 4 + 20 = 140 pixels wide and a row 164 high, so six states by seven colours
    // make a sheet of 840 by 1148.
    const int cell = 30 * scale + 20, rowHeight = cell + 24, columns = int(std::size(shots));
    QImage sheet(cell * columns, rowHeight * 7, QImage::Format_ARGB32_Premultiplied);
    // The button pictures are transparent around the drawing, so the window colour of the current
    // appearance shows through as their background.
    sheet.fill(QApplication::palette().color(QPalette::Window));
    QPainter painter(&sheet);
    painter.setFont(QFont("DejaVu Sans", 8));
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    for (uint64_t colour = 0; colour < 7; ++colour) {
        QColor normal = colorButtonPalette(colour).qColor(), dark = colorButtonDark(colour).qColor();
        for (int column = 0; column < columns; ++column) {
            const Shot& s = shots[column];
            SCOPED_TRACE(std::string(s.caption) + " colour " + std::to_string(colour));
            // One button serves all the shots, so each property is set every time; otherwise a
            // state would carry over into the next column.
            b->colorIndex = colour;
            b->mode = s.mode;
            b->isSelected = s.selected;
            b->pickerVisible = s.picker;
            // (60, 60) lies outside the 30-point button and clears a hover left by the previous
            // shot.
            KitTest::movePointerTo(b.get(), s.hover ? Point{15, 15} : Point{60, 60});
            if (s.pressed)
                KitTest::press(b.get(), {15, 15});
            // Rendered while the mouse button is still down; the release comes after the checks.
            QImage picture = renderView(b.get(), scale);
            // Only a press darkens the disc. Hover and the open picker change the ring alone.
            EXPECT_TRUE(KitTest::pixelIs(picture, disc.x(), disc.y(), s.pressed ? dark : normal))
                << KitTest::describePixel(picture, disc.x(), disc.y());
            // Zero alpha means that nothing was painted there, whatever the background colour.
            EXPECT_EQ(picture.pixelColor(gap).alpha(), 0) << "between ring and disc";
            if (s.selected)
                EXPECT_TRUE(KitTest::pixelIs(picture, halo.x(), halo.y(), Qt::white));
            else
                EXPECT_EQ(picture.pixelColor(halo).alpha(), 0) << "a halo only when selected";
            if (s.mode == ColorButtonMode::regular) {
                // Any of the three states darkens the ring. The sidebar mode has no ring to
                // darken, so it is checked for transparency instead.
                QColor stroke = (s.hover || s.pressed || s.picker) ? dark : normal;
                EXPECT_TRUE(KitTest::pixelIs(picture, ring.x(), ring.y(), stroke))
                    << KitTest::describePixel(picture, ring.x(), ring.y());
            } else {
                EXPECT_EQ(picture.pixelColor(ring).alpha(), 0) << "never a ring in the sidebar";
            }
            if (s.pressed)
                KitTest::release(b.get(), {60, 60});
            // The 10 pixels centre the 120-pixel picture in its 140-pixel cell.
            painter.drawImage(column * cell + 10, int(colour) * rowHeight + 4, picture);
            // Captions are drawn once, under the last row: its picture ends at 6 * 164 + 4 + 120 =
            // 1108 and the text starts at 1126.
            if (colour == 6)
                painter.drawText(QRect(column * cell, 7 * rowHeight - 22, cell, 20), Qt::AlignHCenter, s.caption);
        }
    }
    // The painter must let go of the image before it is saved.
    painter.end();
    // The appearance is part of the name, so the light and dark runs write separate pictures.
    EXPECT_TRUE(KitTest::savePicture(sheet, std::string("color-button-") + KitTest::appearanceName(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ColorButtonPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
