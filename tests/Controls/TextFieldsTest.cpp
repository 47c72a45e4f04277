/*
 * Checks the text fields by what reaches the screen: pixels are read from a grabbed window and
 * compared with the colours a preset should give once blended. The fixture paints the window
 * white, because the expected colours are computed by laying the fill over white and the border
 * over that fill. The remaining tests compare intrinsic sizes, text margins and the secure field's
 * hidden echo with the underlying Qt line edit.
 */
#include "Controls/TextFields/ZXTextField.h"
#include "Platform/Kit/SystemColor.h"
#include "support/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Compares channel by channel with some slack, since a border's pixel is affected by antialiasing
// and rounding. Alpha is ignored.
bool nearColor(QColor a, QColor b, int tolerance = 10)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The colour of the window's pixel over a point of the view.
QColor pixelAt(Window* window, View* view, Point p)
{
    // Focus and preset changes repaint later, so the queue has to settle before the grab or the
    // old look would be read.
    KitTest::settle();
    QImage image = window->host()->grab().toImage();
    return image.pixelColor(KitTest::qtPoint(view, p));
}

// A colour as it shows over another (opaque) one.
QColor over(const Color& color, QColor below)
{
    RGBA c = color.rgba();
    // Weighs the colour by its alpha and what lies below by the rest. Black at alpha 0.5 over
    // white gives 127.5, which rounds to 128.
    auto mix = [&](double v, int under) { return int(std::lround(255 * v * c.alpha + under * (1 - c.alpha))); };
    return QColor(mix(c.red, below.red()), mix(c.green, below.green()), mix(c.blue, below.blue()));
}

QColor overWhite(const Color& color)
{
    return over(color, Qt::white);
}

// A preset's border colour as it shows over its fill.
QColor borderOf(ZXTextFieldPreset* preset, bool edited)
{
    return over(edited ? preset->strokeFocus() : preset->strokeNormal(), overWhite(preset->fill()));
}

// Holds a normal and a secure field in one window, so that focus can move between them and each
// can be checked while the other is edited.
class ZXFields : public ::testing::Test {
protected:
    ObjPtr<Window> window;
    ObjPtr<ZXTextField> field;
    ObjPtr<ZXSecureTextField> password;

    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 300, 120});
        QPalette palette = window->host()->palette();
        // The expected colours assume white underneath; with the desktop's own window colour the
        // translucent parts would blend differently.
        palette.setColor(QPalette::Window, Qt::white);
        window->host()->setPalette(palette);
        window->host()->setAutoFillBackground(true);
        field = adopt(new ZXTextField({20, 70, 200, 30}));
        password = adopt(new ZXSecureTextField({20, 20, 200, 30}));
        window->contentView()->addSubview(field.get());
        window->contentView()->addSubview(password.get());
        KitTest::settle();
    }
    void TearDown() override { window->orderOut(); }
    // The border shows just inside the left edge, halfway down (the view is flipped).
    QColor border(ZXTextField* f) { return pixelAt(window.get(), f, {0.2, 15}); }
    // Three points in is past the border but still before the text, which starts after a margin of
    // 6.
    QColor inside(ZXTextField* f) { return pixelAt(window.get(), f, {3, 15}); }
};

} // namespace

TEST_F(ZXFields, TheBorderTakesTheFocusColourWhileEditedAndThePresetsSwapTheLook)
{
    ZXTextFieldPreset* normal = ZXTextFieldPreset::normal();
    EXPECT_EQ(field->preset(), normal);
    EXPECT_TRUE(nearColor(border(field.get()), borderOf(normal, false)));
    EXPECT_TRUE(nearColor(inside(field.get()), overWhite(normal->fill())));

    window->makeFirstResponder(field.get());
    EXPECT_TRUE(nearColor(border(field.get()), borderOf(normal, true)));
    // Only the edited field may change; the other keeps its unfocused border.
    EXPECT_TRUE(nearColor(border(password.get()), borderOf(normal, false)));

    // The preset is swapped while the field is being edited, so its focus colour must appear
    // without a new change of focus.
    field->setPreset(ZXTextFieldPreset::error());
    ZXTextFieldPreset* error = ZXTextFieldPreset::error();
    EXPECT_TRUE(nearColor(border(field.get()), borderOf(error, true)));
    EXPECT_TRUE(nearColor(inside(field.get()), overWhite(error->fill())));
    window->makeFirstResponder(password.get());
    EXPECT_TRUE(nearColor(border(field.get()), borderOf(error, false)));

    field->setPreset(normal);
    EXPECT_TRUE(nearColor(border(field.get()), borderOf(normal, false)));
    EXPECT_EQ(ZXTextFieldPreset::error(), error); // shared, made once
}

TEST_F(ZXFields, TheIntrinsicHeightIsQtsWith14PointsMore)
{
    // An ordinary field serves as the reference, so the test holds whatever font and style Qt uses
    // here.
    auto plain = adopt(new TextField(Rect{}));
    EXPECT_EQ(field->intrinsicContentSize().height, plain->intrinsicContentSize().height + 14);
    // A width of -1 means that the field asks for no particular width and leaves it to the layout.
    EXPECT_EQ(field->intrinsicContentSize().width, -1);
    EXPECT_EQ(password->intrinsicContentSize(), field->intrinsicContentSize());
}

TEST_F(ZXFields, TheTextSitsSixPointsInsideTheBoxAndTheSecureFieldHidesIt)
{
    EXPECT_EQ(field->lineEdit()->textMargins(), QMargins(6, 6, 6, 6));
    window->makeFirstResponder(password.get());
    KitTest::typeText(window.get(), "hunter2");
    // The field hands out the real text; only its display is masked.
    EXPECT_EQ(password->stringValue(), u"hunter2");
    EXPECT_TRUE(password->isSecure());
    EXPECT_EQ(password->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(field->isSecure());
}
