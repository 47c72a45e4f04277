// The about box: its year is never before the first release's, the name
// is ultra-light for its first four characters, the link button underlines
// when pointed at and opens the web site with its event, and the
// application delegate makes the window once and shows it again after a
// close. Pictures in light and dark.
#include "Components/MainWindow/AppDelegate.h"

#include "support/AppShellSupport.h"

#include "Actions/ApplicationInfo.h"
#include "Components/MainWindow/AboutBox.h"
#include "Components/MainWindow/MainMenu.h"
#include "Components/MainWindow/StoryboardCache.h"
#include "Controls/Analytics/Analytics.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Kit/Storyboard.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"
#include "support/ActionTestSupport.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <ctime>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Most tests build the about box from its storyboard through show(), which lays it out and lets it
// settle before handing back the content to inspect. The fixture keeps the newest window so that
// TearDown can close it and reset the analytics state. The menu test takes another path: it sends
// the menu item's action to an application delegate, which owns the window itself. The picture
// tests reuse show() under each appearance and check pixels and frames.
class AboutBoxTest : public AppShellTest::FreshUserFixture {
protected:
    void TearDown() override
    {
        // A test that never called show() has no window here.
        if (box)
            box->close();
        box = nullptr;
        Analytics::reset();
        AppShellTest::FreshUserFixture::TearDown();
    }

    AboutBoxViewController* show()
    {
        // Each call instantiates a new controller, and box then refers only to the newest one.
        box = storyboardNamed(AuxStoryboardName)->instantiate<AboutBoxWindowController>("AboutBoxWindowController");
        EXPECT_TRUE(box);
        box->showWindow(nullptr);
        // Layout and settling come before the return, so that labels and frames have their final
        // values when a test reads them.
        box->window()->layoutIfNeeded();
        KitTest::settle();
        return box->aboutViewController();
    }

    ObjPtr<AboutBoxWindowController> box;
};

} // namespace

TEST_F(AboutBoxTest, TheLegalYearIsNeverBeforeTheFirstRelease)
{
    // The result is the larger of the given year and 2018: 2017 and 1970 are raised to 2018, while
    // 2031 passes through unchanged.
    const std::pair<int, int> cases[] = {{2017, 2018}, {2018, 2018}, {2031, 2031}, {1970, 2018}};
    for (auto [year, shown] : cases)
        EXPECT_EQ(AboutBoxViewController::legalYear(year), shown) << year;

    // The label shows this year's (the clock is past the first release).
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::u16string legal = show()->copyrightLabel()->string();
    // tm_year counts from 1900, so 126 stands for 2026. Only the year is looked for, which leaves
    // the rest of the legal line free to change.
    EXPECT_NE(legal.find(Platform::utf8ToUTF16(std::to_string(local.tm_year + 1900))), std::u16string::npos);
    EXPECT_EQ(show()->copyrightLabel()->attributedString().fontAt(0).pointSize(), 8);
}

TEST_F(AboutBoxTest, TheNameIsUltraLightForItsFirstFourCharactersAndTheVersionNamesTheBuild)
{
    Kit::Color colour(0.2, 0.4, 0.6);
    Kit::AttributedString title = makeApplicationTitle(colour, 30);
    // Asserted, since the loop below takes its length from this string and would check nothing if
    // it were empty.
    ASSERT_EQ(title.string(), u"Quillory");
    for (size_t i = 0; i < title.string().size(); ++i) {
        SCOPED_TRACE(i);
        // Indexes 0 to 3, "Quil", are thin and 4 to 7, "lory", are normal; size and colour stay
        // the same across the boundary.
        EXPECT_EQ(title.fontAt(i).qFont().weight(), i < 4 ? QFont::Thin : QFont::Normal);
        EXPECT_EQ(title.fontAt(i).pointSize(), 30);
        EXPECT_EQ(title.attributesAt(i).foreground->qColor(), colour.qColor());
    }
    AboutBoxViewController* content = show();
    EXPECT_EQ(content->appNameLabel()->string(), u"Quillory");
    // The build stands in brackets after the short version, so 2.1 with build 57 would read
    // "Version 2.1 (57)".
    EXPECT_EQ(content->versionLabel()->text(),
              u"Version " + Platform::utf8ToUTF16(ApplicationInfo::shortVersion()) + u" (" +
                  Platform::utf8ToUTF16(ApplicationInfo::buildVersion()) + u")");
}

TEST_F(AboutBoxTest, TheLinkButtonUnderlinesWhenPointedAtAndOpensTheWebSiteWithItsEvent)
{
    // Event logging does nothing while sharing is off, so the flag is set before the button is
    // pressed.
    Analytics::setSharingAnonymousUsageData(true);
    ActionTest::RecordingOpener opener;
    ActionTest::RecordingAnalytics analytics;
    ZXButton* button = show()->buttonAbout();
    EXPECT_EQ(button->title(), u"About Us\u2026");
    // Underlines are stored per button state, so pointing at the button changes its look without
    // replacing the title.
    EXPECT_TRUE(button->titleUnderlines().entry(ZXButtonState::over));
    EXPECT_TRUE(button->titleUnderlines().entry(ZXButtonState::highlighted));
    EXPECT_FALSE(button->titleUnderlines().entry(ZXButtonState::normal));

    button->sendActions(ZXButtonEvent::pressUp);
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://quillory.example/?utm_source=aboutbox"});
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Link/Go to Website"});

    // The address is changed after the button was made and used once, so the second press shows
    // that it is looked up on each press.
    Platform::UserDefaults::standard().setString(AboutBoxViewController::WebsiteURLKey, "https://example.org/?utm_source=aboutbox");
    button->sendActions(ZXButtonEvent::pressUp);
    EXPECT_EQ(opener.opened.back(), "https://example.org/?utm_source=aboutbox");
}

TEST_F(AboutBoxTest, TheHelpMenuShowsOneAboutBoxThatClosingOnlyHides)
{
    auto delegate = adopt(new AppDelegate());
    ObjPtr<Kit::Menu> menu = adopt(MainMenu::make(false));
    Kit::MenuItem* item = MainMenu::itemWithAction(menu.get(), MainMenu::showAboutBox());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title(), u"About Quillory");
    EXPECT_TRUE(delegate->respondsToAction(MainMenu::showAboutBox()));

    delegate->performAction(MainMenu::showAboutBox(), item);
    // Remembered so that the second action can be shown to reuse this controller rather than make
    // another.
    AboutBoxWindowController* first = delegate->aboutBoxWindowController();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->window()->isVisible());
    first->window()->performClose();
    KitTest::settle();
    // Closing hides the window but the delegate keeps its controller, which is why the pointer can
    // still be used here.
    EXPECT_FALSE(first->window()->isVisible());
    delegate->performAction(MainMenu::showAboutBox(), item);
    EXPECT_EQ(delegate->aboutBoxWindowController(), first);
    EXPECT_TRUE(first->window()->isVisible());
    // This window belongs to the delegate and not to the fixture's box, so TearDown would not
    // close it.
    first->close();
}

namespace {

class AboutBoxPicture : public AboutBoxTest, public ::testing::WithParamInterface<Kit::Appearance> {};

} // namespace

TEST_P(AboutBoxPicture, LogoNameVersionLegalLineAndLink)
{
    // The appearance must be in force before show() makes and lays out the window.
    KitTest::DesktopAppearance appearance(GetParam());
    AboutBoxViewController* content = show();
    Kit::Window* window = box->window();
    QImage image = window->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(image, std::string("pictures/about-box-") + KitTest::appearanceName(GetParam())));

    Kit::Rect bounds = content->view()->bounds();
    // Every direct subview must fit within the content's width and end above its lower bound, so a
    // longer text cannot push one out of the window.
    for (const ObjPtr<Kit::View>& view : content->view()->subviews()) {
        EXPECT_GE(view->frame().minX(), 0);
        EXPECT_LE(view->frame().maxX(), bounds.width());
        EXPECT_LE(view->frame().maxY(), bounds.height());
    }
    // The grab is in device pixels, so the point (5, 5) becomes pixel (10, 10) at a ratio of 2.
    double scale = image.devicePixelRatio();
    bool dark = GetParam() == Kit::Appearance::Dark;
    QColor background = dark ? QColor(0x32, 0x32, 0x32) : QColor(0xEC, 0xEC, 0xEC);
    EXPECT_TRUE(KitTest::pixelIs(image, int(5 * scale), int(5 * scale), background))
        << KitTest::describePixel(image, int(5 * scale), int(5 * scale));
    // The link colour is measured against the background that the pixel check has just matched, so
    // the ratio holds for what is really drawn.
    EXPECT_GE(KitTest::contrastRatio(Kit::SystemColor::link().qColor(), background), 3.0);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, AboutBoxPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
