// The empty-state screen: texts shown only on updateContent, accessibility
// of what is connected, the fill, and the words the graph and list use.
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/PlaceholderViewController.h"
#include "Components/MainWindow/StoryboardCache.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"
#include "support/LocalizedText.h"

#include <gtest/gtest.h>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

using QuilloryTest::localized;

// Stands for a view whose parts were never connected: with outlet loading emptied, the label
// pointers stay null and the controller has to cope.
class Unconnected : public PlaceholderViewController {
protected:
    void loadOutlets(Kit::View*) override {}
};

} // namespace

// Follows one controller through two rounds of setting values and updating, so that both the first
// display and a later change are covered.
TEST(PlaceholderViewController, ShowsItsTextsOnlyOnUpdateContent)
{
    KitTest::startApplication();
    auto placeholder = storyboardNamed(AuxStoryboardName)
                           ->instantiate<PlaceholderViewController>("ListPlaceholderViewController");
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->hasFill());
    // Asking for the view loads it, and the labels and image view exist only afterwards.
    placeholder->view();
    ASSERT_TRUE(placeholder->primaryLabel() && placeholder->labelSecondary() && placeholder->imageView());
    EXPECT_EQ(placeholder->view()->accessibilityIdentifier(), u"GroupPlaceholder");
    EXPECT_EQ(placeholder->view()->accessibilityRole(), Kit::AccessibilityRole::Group);
    EXPECT_EQ(placeholder->primaryLabel()->accessibilityIdentifier(), u"LabelPlaceholderPrimary");
    EXPECT_EQ(placeholder->primaryLabel()->accessibilityRole(), Kit::AccessibilityRole::StaticText);
    EXPECT_EQ(placeholder->labelSecondary()->accessibilityIdentifier(), u"LabelPlaceholderSecondary");
    // The picture is decoration, so assistive tools are to pass over it and read the two labels.
    EXPECT_FALSE(placeholder->imageView()->isAccessibilityElement());

    // As the graph sets it up.
    placeholder->setPrimaryString(localized("PlaceholderNoTasksPrimary"));
    placeholder->setSecondaryString(localized("PlaceholderSecondaryEmptyListGraphView"));
    // A fully transparent fill is still a fill: hasFill stays true and only the alpha is 0. The
    // second round below turns the fill off altogether.
    placeholder->setFillColor(Kit::Color(0, 0, 0, 0));
    EXPECT_EQ(placeholder->primaryLabel()->text(), u"") << "nothing new before updateContent";
    placeholder->updateContent();
    EXPECT_EQ(placeholder->primaryLabel()->text(), u"No Tasks");
    EXPECT_EQ(placeholder->labelSecondary()->text(), u"Double-click to add a task.");
    EXPECT_EQ(placeholder->backgroundView()->fillColor().rgba().alpha, 0);

    placeholder->setSecondaryString(localized("PlaceholderSecondaryEmptyListListView"));
    placeholder->setHasFill(false);
    // The setters only store values, so the changed text and the removed fill reach the views with
    // this second call.
    placeholder->updateContent();
    EXPECT_EQ(placeholder->labelSecondary()->text(), u"Press the plus button to add a task.");
    EXPECT_FALSE(placeholder->backgroundView()->hasFill());
}

TEST(PlaceholderViewController, CentresItsLinesInTheView)
{
    KitTest::startApplication();
    auto placeholder = adopt(new PlaceholderViewController());
    placeholder->setPrimaryString(u"No Tasks");
    placeholder->setSecondaryString(u"Double-click to add a task.");
    // The expected numbers follow from this size: the centre is at 300 across and 200 down.
    placeholder->view()->setFrame({0, 0, 600, 400});
    placeholder->updateContent();
    // The label frames mean nothing until the layout has run with the new texts.
    placeholder->view()->layoutSubtreeIfNeeded();
    Kit::Rect primary = placeholder->primaryLabel()->frame();
    Kit::Rect secondary = placeholder->labelSecondary()->frame();
    EXPECT_NEAR(primary.midX(), 300, 1);
    EXPECT_NEAR(secondary.midX(), 300, 1);
    EXPECT_GT(primary.width(), 0);
    // Coordinates grow downwards here, so the lower line has the larger y.
    EXPECT_GE(secondary.minY(), primary.maxY()) << "the second line below the first";
    // The two lines are judged as one block, with room to spare: a top at 180 and a bottom at 250
    // give a middle of 215, which is within 40 of 200.
    EXPECT_NEAR((primary.minY() + secondary.maxY()) / 2, 200, 40);
}

TEST(PlaceholderViewController, LoadsWithoutItsOutlets)
{
    KitTest::startApplication();
    auto placeholder = adopt(new Unconnected());
    placeholder->setPrimaryString(u"No Tasks");
    placeholder->view();
    // Has to get by without labels to write to; reaching the checks below shows that the null
    // outlets were tolerated.
    placeholder->updateContent();
    EXPECT_EQ(placeholder->primaryLabel(), nullptr);
    EXPECT_EQ(placeholder->labelSecondary(), nullptr);
    EXPECT_EQ(placeholder->view()->accessibilityIdentifier(), u"GroupPlaceholder");
    // No subviews at all, yet the view keeps its identifier: that is set apart from the outlets.
    EXPECT_TRUE(placeholder->view()->subviews().empty());
}

TEST(PlaceholderViewController, PictureInLightAndDark)
{
    KitTest::startApplication();
    for (auto [appearance, name] : {std::pair{Kit::Appearance::Light, "placeholder-light"},
                                    std::pair{Kit::Appearance::Dark, "placeholder-dark"}}) {
        // Set before the controller is made and before the named colour is looked up, so that both
        // belong to the appearance under test.
        Kit::Application::shared()->setAppearance(appearance);
        auto placeholder = adopt(new PlaceholderViewController());
        placeholder->setPrimaryString(localized("PlaceholderNoTasksPrimary"));
        placeholder->setSecondaryString(localized("PlaceholderSecondaryEmptyListGraphView"));
        placeholder->setFillColor(GlobalConstants::namedColor("list-background"));
        placeholder->view()->setFrame({0, 0, 480, 320});
        placeholder->updateContent();
        placeholder->view()->layoutSubtreeIfNeeded();
        ASSERT_TRUE(placeholder->imageView()->image()) << "the picture is in the catalogue";
        // Rendered at two pixels per point, so the 480 by 320 view becomes 960 by 640 pixels.
        QImage image = Kit::renderView(placeholder->view(), 2);
        EXPECT_TRUE(KitTest::savePicture(image, name));
        QColor fill = GlobalConstants::namedColor("list-background").qColor();
        // Pixel (4, 4) is point (2, 2), a corner well away from the centred content.
        EXPECT_TRUE(KitTest::pixelIs(image, 4, 4, fill)) << KitTest::describePixel(image, 4, 4);
        // The labels' text stands out from the fill.
        Kit::Rect primary = placeholder->primaryLabel()->frame();
        // Scans the primary label's frame, doubled into pixels, and stops at the first pixel whose
        // contrast with the fill exceeds 3 to 1. One such pixel is enough to show that text was
        // drawn in a colour that can be read.
        bool inked = false;
        for (int x = int(primary.minX() * 2); x < int(primary.maxX() * 2) && !inked; ++x)
            for (int y = int(primary.minY() * 2); y < int(primary.maxY() * 2) && !inked; ++y)
                inked = KitTest::contrastRatio(image.pixelColor(x, y), fill) > 3;
        EXPECT_TRUE(inked) << name;
    }
    // The appearance is shared by the whole application, so the override is removed for the tests
    // that follow.
    Kit::Application::shared()->setAppearance(std::nullopt);
}
