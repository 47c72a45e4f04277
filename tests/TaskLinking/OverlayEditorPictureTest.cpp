// An overlay editor hanging under the button that opened it, in light and
// dark, into build/pictures/overlay-editor-light.png and -dark.png; checks
// that the editor's background shows below the button and that the button
// is still drawn above it.
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/TaskLinkingUI/OverlayEditorWindowController.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/Label/ZXLabel.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/SystemColor.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"
#include "support/VirtualTimeSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using Kit::Rect;
using ZFoundation::adopt;

// Draws one overlay editor under a button in a small window, once per appearance, and saves the
// result as a picture. The test lets the presentation finish on the virtual loop, checks the
// overlay's frame, then grabs the host widget and samples two pixels. The delegate does nothing,
// since the notices play no part here.
struct NoOverlayNotices : OverlayEditorWindowControllerDelegate {
    void overlayEditorWindowControllerDidPresent(OverlayEditorWindowController*) override {}
    void overlayEditorWindowControllerDidDismiss(OverlayEditorWindowController*) override {}
};

class OverlayEditorPicture : public ::testing::TestWithParam<Kit::Appearance> {};

} // namespace

TEST_P(OverlayEditorPicture, AnEditorUnderItsButton)
{
    // Comes before the window and the colours, so that they are made under the appearance being
    // pictured, and is destroyed after them.
    KitTest::DesktopAppearance appearance(GetParam());
    QuilloryTest::VirtualMainLoop time;
    auto window = KitTest::shownWindow({100, 100, 320, 220});
    auto background = adopt(new BackgroundView({0, 0, 320, 220}));
    background->setFillColor(Kit::Color::named("list-background").value_or(Kit::SystemColor::controlBackground()));
    window->contentView()->addSubview(background.get());
    auto button = adopt(new ZXButton({20, 170, 110, 24}));
    button->setTitle(u"Due date");
    button->setCornerRadius(4);
    button->setNormalBackgroundFillColor(GlobalConstants::selectionNormalColor());
    button->setTitleColor(Kit::Color(1, 1, 1), ZXButtonState::normal);
    window->contentView()->addSubview(button.get());

    auto editorView = adopt(new BackgroundView({0, 0, 220, 120}));
    editorView->setFillColor(GlobalConstants::pickerBackgroundColor());
    editorView->setCornerRadius(4);
    auto label = adopt(new ZXLabel());
    label->setText(u"Tomorrow, 9:00");
    label->setFont(Kit::Font::systemFont(13));
    label->setTextColor(Kit::SystemColor::label());
    label->setFrame({12, 12, 196, 20});
    editorView->addSubview(label.get());
    auto content = adopt(new Kit::ViewController());
    content->setView(editorView.get());
    // The controller gets a plain pointer to it, so it is declared before the overlay and outlives
    // it.
    NoOverlayNotices delegate;
    auto overlay = adopt(new OverlayEditorWindowController(
        content.get(), button.get(), &delegate,
        {GlobalConstants::overlayEditorOffset.x, GlobalConstants::overlayEditorOffset.y}));
    overlay->presentOverlay();
    time.run(1);
    // With the button at 20,170 and an offset of -5 and -3, the frame starts at x 15 and at y 170
    // - 3 - 120 = 47. The pixel positions below rest on this, so a mismatch ends the test.
    ASSERT_EQ(overlay->window()->frame(), (Rect{15, 47, 220, 120}));

    QImage image = window->host()->grab().toImage();
    // Window y up to image y down: the editor's middle, and the button's fill beside its title.
    EXPECT_TRUE(KitTest::pixelIs(image, 125, 220 - 60, GlobalConstants::pickerBackgroundColor().qColor(), 10))
        << KitTest::describePixel(image, 125, 220 - 60);
    // x 24 is 4 inside the button's left edge, and y 182 is the middle of its span from 170 to
    // 194. The overlay ends at 167, so it must not cover this point.
    EXPECT_TRUE(KitTest::pixelIs(image, 24, 220 - 182, GlobalConstants::selectionNormalColor().qColor(), 10))
        << KitTest::describePixel(image, 24, 220 - 182);
    QDir().mkpath(QString::fromStdString(QuilloryTest::buildFolder() + "/pictures"));
    // The appearance is part of the name, which keeps the two runs from overwriting each other's
    // picture.
    EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/overlay-editor-") + KitTest::appearanceName(GetParam())));
    // Lets the fade-out finish while the window and the button still exist.
    overlay->dismissOverlay();
    time.run(1);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, OverlayEditorPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
