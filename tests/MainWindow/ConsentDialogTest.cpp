// The consent dialog as a user meets it: the privacy-policy link opens the
// page, the switch shows and writes the sharing flag, every way of closing
// marks both flags and sends the closing event only while sharing is on,
// and the launch presents it once. Pictures in light and dark.
#include "Components/MainWindow/AppDelegate.h"

#include "support/AppShellSupport.h"

#include "Components/MainWindow/ConsentDialogViewController.h"
#include "Components/MainWindow/ConsentDialogWindowController.h"
#include "Components/MainWindow/StoryboardCache.h"
#include "Controls/Analytics/Analytics.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/SwitchButton/SwitchButton.h"
#include "Platform/Core/ProcessArguments.h"
#include "Platform/Kit/Storyboard.h"
#include "support/ActionTestSupport.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/PixelSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Tests get the dialog from show(), which builds the controller from the storyboard itself, so the
// flag that it was presented before does not keep a test from opening it again. Analytics is reset
// on both sides of a test because its sharing state would otherwise carry over.
class ConsentDialogTest : public AppShellTest::FreshUserFixture {
protected:
    void SetUp() override
    {
        AppShellTest::FreshUserFixture::SetUp();
        Analytics::reset();
    }
    void TearDown() override
    {
        // A test that failed half-way may leave the dialog open, so it is closed before the state
        // it writes to is reset.
        if (dialog)
            dialog->close();
        dialog = nullptr;
        Analytics::reset();
        AppShellTest::FreshUserFixture::TearDown();
    }

    ConsentDialogViewController* show()
    {
        dialog = storyboardNamed(AuxStoryboardName)->instantiate<ConsentDialogWindowController>(
            "ConsentDialogWindowController");
        EXPECT_TRUE(dialog);
        dialog->showWindow(nullptr);
        dialog->window()->layoutIfNeeded();
        KitTest::settle();
        return dialog->consentViewController();
    }

    static bool flag(const char* key) { return Platform::UserDefaults::standard().boolForKey(key); }

    // A point in the middle of the character at `index` of the first paragraph.
    static Kit::Point pointOnCharacter(StaticTextView* text, size_t index)
    {
        // The scan goes line by line, 2 apart in y and 1 in x, and returns the first point that
        // hits the character. It finds characters inside a link alone, because linkAtPoint has to
        // report a link there.
        for (double y = 1; y < text->bounds().height(); y += 2)
            for (double x = 1; x < text->bounds().width(); x += 1) {
                size_t at = SIZE_MAX;
                if (text->linkAtPoint({x, y}, &at) && at == index)
                    return {x, y};
            }
        // A negative point means not found; callers have to check it before they click.
        return {-1, -1};
    }

    ObjPtr<ConsentDialogWindowController> dialog;
};

} // namespace

TEST_F(ConsentDialogTest, TheBracketedWordsLinkToThePrivacyPolicyAndNothingElseDoes)
{
    // The address is stored before the dialog is built, so the link in its text can take it up.
    Platform::UserDefaults::standard().setString("PrivacyPolicyURL", "https://quillory.example/privacy?from=consent");
    ActionTest::RecordingOpener opener;
    StaticTextView* text = show()->labelConsent1();
    ASSERT_TRUE(text->allowsMouseEvents);
    const std::u16string& shown = text->string();
    // The brackets mark the link in the source text and must not show.
    EXPECT_EQ(shown.find(u'['), std::u16string::npos);
    size_t start = shown.find(u"privacy policy");
    ASSERT_NE(start, std::u16string::npos);
    Kit::AttributedString stored = text->attributedString();
    EXPECT_EQ(stored.attributesAt(start).link, "https://quillory.example/privacy?from=consent");
    // "privacy policy" has 14 characters, so start + 13 is the last linked one and start + 14 the
    // first after it. Checking both neighbours catches a link that is one character too long on
    // either side.
    EXPECT_EQ(stored.attributesAt(start + 13).link, "https://quillory.example/privacy?from=consent");
    EXPECT_FALSE(stored.attributesAt(start - 1).link);
    EXPECT_FALSE(stored.attributesAt(start + 14).link);
    // Drawn as a link: underlined, in the link colour.
    EXPECT_TRUE(text->displayedString().attributesAt(start).underline);
    EXPECT_FALSE(text->displayedString().attributesAt(0).underline);
    // The paragraph is as tall as its text at the dialog's width.
    EXPECT_EQ(text->frame().width(), ConsentDialogViewController::textWidth);
    EXPECT_GT(text->frame().height(), 30);

    // A click on the first word opens nothing; one on the link opens the page.
    KitTest::click(text, {3, 6});
    KitTest::settle();
    EXPECT_TRUE(opener.opened.empty());
    // Offset 3 is the "v" of "privacy", well inside the link, so neither edge of the linked range
    // decides the result.
    Kit::Point onLink = pointOnCharacter(text, start + 3);
    ASSERT_GE(onLink.x, 0);
    KitTest::click(text, onLink);
    KitTest::settle();
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://quillory.example/privacy?from=consent"});
}

TEST_F(ConsentDialogTest, EveryWayOfClosingMarksBothFlagsAndSendsTheEventOnlyWhileSharing)
{
    struct Case {
        const char* name;
        bool switchOff;
        int close; // 0 Done clicked, 1 the window's close button, 2 Return, 3 Escape
        bool sharingAfter;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"off, Done", true, 0, false, {}},
        {"on, Done", false, 0, true, {"AB/Consent_A"}},
        {"on, close button", false, 1, true, {"AB/Consent_A"}},
        {"off, close button", true, 1, false, {}},
        {"on, Return", false, 2, true, {"AB/Consent_A"}},
        {"off, Escape", true, 3, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one process, so both flags and the sharing state are put back first;
        // otherwise the dismissed flag of one case would still be set in the next.
        Platform::UserDefaults::resetShared();
        Analytics::setSharingAnonymousUsageData(true);
        Platform::UserDefaults::standard().removeKey(ConsentDialogWasPresentedKey);
        Platform::UserDefaults::standard().removeKey(ConsentDialogWasDismissedKey);
        ActionTest::RecordingAnalytics analytics;
        ConsentDialogViewController* content = show();
        int closures = 0;
        dialog->dismissClosure = [&] { ++closures; };
        EXPECT_TRUE(flag(ConsentDialogWasPresentedKey));
        EXPECT_FALSE(flag(ConsentDialogWasDismissedKey));
        SwitchButton* toggle = content->switchToggleAnalytics();
        EXPECT_TRUE(toggle->isOn());
        if (c.switchOff) {
            // Off, on and off again: each toggle writes the flag at once.
            for (int i = 0; i < 3; ++i) {
                KitTest::click(toggle, {toggle->boxFrame().midX(), toggle->boxFrame().midY()});
                // The switch starts on, so the clicks give off, on, off for i = 0, 1, 2: sharing
                // is true at i == 1 alone, and the case goes on with the switch off.
                EXPECT_EQ(Analytics::isSharingAnonymousUsageData(), i == 1);
            }
        }
        Kit::Window* window = dialog->window();
        switch (c.close) {
        case 0:
            KitTest::click(content->buttonDone(), {10, 10});
            // The click on Done gets 150 ms of real time, as the closing need not follow within
            // the click itself.
            QTest::qWait(150);
            break;
        case 1:
            // Closes the host widget directly, so the controller learns of it from the window and
            // not from its own button.
            window->host()->close();
            break;
        case 2:
            KitTest::keyClick(window, Qt::Key_Return);
            break;
        case 3:
            KitTest::keyClick(window, Qt::Key_Escape);
            break;
        }
        KitTest::settle();
        EXPECT_FALSE(window->isVisible());
        // A count of exactly 1 also fails if one way of closing runs the closure twice, and the
        // whole event list is compared for the same reason.
        EXPECT_EQ(closures, 1);
        EXPECT_TRUE(flag(ConsentDialogWasDismissedKey));
        EXPECT_EQ(Analytics::isSharingAnonymousUsageData(), c.sharingAfter);
        EXPECT_EQ(analytics.events, c.events);
        dialog = nullptr;
    }
}

TEST_F(ConsentDialogTest, TheSwitchShowsTheStoredChoiceAndTakesTheKeyboard)
{
    Analytics::setSharingAnonymousUsageData(false);
    ConsentDialogViewController* content = show();
    SwitchButton* toggle = content->switchToggleAnalytics();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggle->accessibilityRole(), Kit::AccessibilityRole::CheckBox);
    Kit::Window* window = dialog->window();
    window->makeFirstResponder(toggle);
    KitTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(Analytics::isSharingAnonymousUsageData());
    // Space turned sharing on, and this press turns it off again, so both ways in write the stored
    // flag.
    EXPECT_TRUE(toggle->accessibilityPerformPress());
    EXPECT_FALSE(Analytics::isSharingAnonymousUsageData());
}

TEST_F(ConsentDialogTest, TheLaunchPresentsItOnceAboveTheMainWindow)
{
    Platform::setProcessArguments(
        std::vector<std::string>{"-kTweakDisableIntroAnimation", "YES", "-kTweakKeyDisableDMIssueReporting", "YES"});
    auto first = adopt(new AppDelegate());
    Kit::Application::shared()->setDelegate(first.get());
    first->applicationDidFinishLaunching();
    KitTest::settle();
    // The result is kept in the member so that TearDown would close a dialog opened by mistake.
    dialog = ConsentDialogWindowController::presentIfNotYetPresented();
    EXPECT_FALSE(dialog) << "a second dialog while the first is open";
    EXPECT_TRUE(flag(ConsentDialogWasPresentedKey));

    // The one the launch showed is the key window until it closes.
    Kit::Window* key = Kit::Application::shared()->keyWindow();
    ASSERT_TRUE(key);
    EXPECT_NE(key, first->mainWindowController()->window());
    // The window's next responder is its controller, which is how the test reaches a dialog it did
    // not create itself.
    auto* shown = dynamic_cast<ConsentDialogWindowController*>(key->nextResponder());
    ASSERT_TRUE(shown);
    KitTest::keyClick(key, Qt::Key_Return);
    KitTest::settle();
    EXPECT_TRUE(flag(ConsentDialogWasDismissedKey));
    first->mainWindowController()->close();
    // The application must not go on pointing to the delegate, which is released at the end of the
    // test.
    Kit::Application::shared()->setDelegate(nullptr);

    // Later launches leave it closed.
    EXPECT_FALSE(ConsentDialogWindowController::presentIfNotYetPresented());
}

namespace {

class ConsentDialogPicture : public ConsentDialogTest, public ::testing::WithParamInterface<Kit::Appearance> {};

} // namespace

TEST_P(ConsentDialogPicture, TitleParagraphsSwitchAndDone)
{
    // The appearance is set before the dialog is built and stays in force until this object goes
    // at the end of the test.
    KitTest::DesktopAppearance appearance(GetParam());
    ConsentDialogViewController* content = show();
    Kit::Window* window = dialog->window();
    window->layoutIfNeeded();
    KitTest::settle();
    QImage image = window->host()->grab().toImage();
    ASSERT_TRUE(KitTest::savePicture(image, std::string("consent-dialog-") + KitTest::appearanceName(GetParam())));

    // Everything lies inside the window, the Done button at the bottom right.
    Kit::Rect bounds = content->view()->bounds();
    for (const ObjPtr<Kit::View>& view : content->view()->subviews()) {
        EXPECT_GE(view->frame().minX(), 0);
        EXPECT_LE(view->frame().maxX(), bounds.width());
        EXPECT_LE(view->frame().maxY(), bounds.height());
    }
    EXPECT_GT(content->buttonDone()->frame().minY(), content->switchToggleAnalytics()->frame().maxY());
    // The background follows the appearance; the title reads against it.
    double scale = image.devicePixelRatio();
    bool dark = GetParam() == Kit::Appearance::Dark;
    QColor background = dark ? QColor(0x32, 0x32, 0x32) : QColor(0xEC, 0xEC, 0xEC);
    // The image is in device pixels: at a scale of 2, the point 5, 5 is pixel 10, 10, near the
    // corner and clear of the text.
    EXPECT_TRUE(KitTest::pixelIs(image, int(5 * scale), int(5 * scale), background))
        << KitTest::describePixel(image, int(5 * scale), int(5 * scale));
    // 4.5 is the least contrast WCAG AA allows for normal text. The paragraph's colour is taken at
    // character 0, which is outside the link.
    EXPECT_GE(KitTest::contrastRatio(content->labelTitle()->textColor().qColor(), background), 4.5);
    EXPECT_GE(KitTest::contrastRatio(content->labelConsent1()->attributedString().attributesAt(0).foreground->qColor(),
                                     background),
              4.5);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ConsentDialogPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
