/*
 * Checks how a ZXButton picks its state from being enabled, selected, pressed, hovered and in an
 * active window, and how that choice decides the title's colour, font and shadow. One test works
 * on the per-state map alone. The others use a fixture that puts a button into a shown key window,
 * change its inputs and read back the state or the title. Whether the application is active is
 * shared by all tests, so the fixture sets it before and after each one. Some tests call
 * updateState() themselves, while others rely on the button reacting to a setter or to a window or
 * application change.
 */
#include "Controls/Button/ZXButton.h"
#include "support/ButtonTestSupport.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

using S = ZXButtonState;

// Three different colours, so the colour a lookup answers tells which state's entry it came from.
const Color kNormal{1, 0, 0};
const Color kSelected{0, 0, 1};
const Color kOver{0, 1, 0};

// Colours compare by their light values.
std::optional<RGBA> rgba(const std::optional<Color>& color)
{
    return color ? std::optional(color->rgba(Appearance::Light)) : std::nullopt;
}
// For resolve(), which answers a pointer: null means that nothing along the chain was found and
// becomes nullopt, so it compares equal to an empty table cell.
std::optional<RGBA> rgba(const Color* color)
{
    return color ? std::optional(color->rgba(Appearance::Light)) : std::nullopt;
}

// A window that refuses to become key, for the rule that buttons in such a window count as active.
class Panel : public Window {
public:
    using Window::Window;
    bool canBecomeKeyWindow() const override { return false; }
};

// A shown key window with one button, the application active.
class ZXButtonStateTest : public ::testing::Test {
protected:
    ObjPtr<Window> window;
    ObjPtr<ZXButton> button;

    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 200, 120});
        Application::shared()->setActive(true);
        button = adopt(new ZXButton({20, 20, 100, 30}));
        window->contentView()->addSubview(button.get());
        ASSERT_TRUE(window->isKeyWindow());
    }
    // The application object outlives the test, so a test that stops at a failed ASSERT while it
    // is inactive would otherwise pass that on to the next one.
    void TearDown() override { Application::shared()->setActive(true); }

    // Calls the button's mouse handlers directly, so the hover does not depend on where the real
    // pointer is.
    void hover(bool inside)
    {
        inside ? button->mouseEntered(Event()) : button->mouseExited(Event());
    }
    // Answers nullopt both when there is no attributed title and when the title has no colour; a
    // test that must tell the two apart has to look at the title itself. The alternate title is
    // the one for the pressed button.
    std::optional<Color> titleColor(bool alternate = false) const
    {
        const auto& title = alternate ? button->alternateAttributedTitle() : button->attributedTitle();
        return title ? title->attributes().color : std::nullopt;
    }
};

} // namespace

TEST(ZXButtonStateMapTest, LookupsFallBackAlongEachStatesChain)
{
    ZXButtonStateMap<Color> both;
    both.set(S::normal, kNormal);
    both.set(S::selected, kSelected);
    ZXButtonStateMap<Color> normalOnly;
    normalOnly.set(S::normal, kNormal);
    ZXButtonStateMap<Color> selectedOnly;
    selectedOnly.set(S::selected, kSelected);

    // Each row gives the colour expected from the three maps, {} where nothing is found. A
    // selected state tries selected before normal: selectedOver gives kSelected from `both` and
    // kNormal from `normalOnly`. An unselected state never reaches selected, so over finds nothing
    // in `selectedOnly`, and disabled falls back to nothing at all.
    struct Row {
        S state;
        std::optional<Color> both, normalOnly, selectedOnly;
    } rows[] = {
        {S::normal, kNormal, kNormal, {}},
        {S::over, kNormal, kNormal, {}},
        {S::highlighted, kNormal, kNormal, {}},
        {S::selected, kSelected, kNormal, kSelected},
        {S::selectedOver, kSelected, kNormal, kSelected},
        {S::selectedHighlighted, kSelected, kNormal, kSelected},
        {S::disabled, {}, {}, {}},
        {S::inactive, kNormal, kNormal, {}},
        {S::inactiveSelected, kSelected, kNormal, kSelected},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.state));
        EXPECT_EQ(rgba(both.resolve(row.state)), rgba(row.both));
        EXPECT_EQ(rgba(normalOnly.resolve(row.state)), rgba(row.normalOnly));
        EXPECT_EQ(rgba(selectedOnly.resolve(row.state)), rgba(row.selectedOnly));
        EXPECT_EQ(rgba(both.entry(row.state)),
                  rgba(row.state == S::normal     ? std::optional(kNormal)
                       : row.state == S::selected ? std::optional(kSelected)
                                                  : std::nullopt))
            << "plain lookups do not fall back";
    }
    // Setting nullopt removes the entry. The chain of over then ends empty although selected still
    // has its colour, and that remaining entry keeps the map from being empty.
    both.set(S::normal, std::nullopt);
    EXPECT_EQ(both.resolve(S::over), nullptr);
    EXPECT_FALSE(both.isEmpty());
}

TEST_F(ZXButtonStateTest, TheStateFollowsEnabledSelectedPressedHoverAndActivity)
{
    // The rows also fix which input wins. Disabled beats selected, pressed and hover; an inactive
    // window hides pressed and hover but keeps the selection; pressed beats hover.
    struct Row {
        bool enabled, selected, highlighted, inside, active;
        S expected;
    } rows[] = {
        {true, false, false, false, true, S::normal},
        {true, false, false, true, true, S::over},
        {true, false, true, true, true, S::highlighted},
        {true, true, false, false, true, S::selected},
        {true, true, false, true, true, S::selectedOver},
        {true, true, true, true, true, S::selectedHighlighted},
        {false, true, true, true, true, S::disabled},
        {true, false, true, true, false, S::inactive},
        {true, true, true, false, false, S::inactiveSelected},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.expected));
        Application::shared()->setActive(row.active);
        button->setEnabled(row.enabled);
        button->setSelected(row.selected);
        button->setHighlighted(row.highlighted);
        hover(row.inside);
        // Resolves the state once all five inputs are in place, so the result does not depend on
        // which setters do so themselves.
        button->updateState();
        EXPECT_EQ(button->state(), row.expected);
        // Selection and hover carry over to the next row, which sets both again before the state
        // is read.
        button->setHighlighted(false);
        button->setEnabled(true);
        Application::shared()->setActive(true);
    }
}

TEST_F(ZXButtonStateTest, ANewButtonStaysNormalUntilSomethingResolvesItsState)
{
    auto fresh = adopt(new ZXButton({0, 0, 10, 10}));
    window->contentView()->addSubview(fresh.get());
    EXPECT_EQ(fresh->state(), S::normal) << "entering a key window resolves nothing";
    // No updateState() here: the button has to hear of the change by itself.
    Application::shared()->setActive(false);
    EXPECT_EQ(fresh->state(), S::inactive) << "the observed notification does";
    Application::shared()->setActive(true);
    EXPECT_EQ(fresh->state(), S::normal);
    auto outside = adopt(new ZXButton({0, 0, 10, 10}));
    // Selecting resolves the state, which adding the button to a window did not. The application
    // is active here, so the missing window alone makes it inactive.
    outside->setSelected(true);
    EXPECT_EQ(outside->state(), S::inactiveSelected) << "without a window the context is not active";
}

TEST_F(ZXButtonStateTest, ActivityFollowsPanelsParentsAndTheApplication)
{
    EXPECT_TRUE(button->isActive());
    Application::shared()->setActive(false);
    EXPECT_FALSE(button->isActive()) << "key window of an inactive application";
    EXPECT_EQ(button->state(), S::inactive) << "the application resigning turns a normal button inactive";
    Application::shared()->setActive(true);
    // The window is key and the application active again, so being disabled is the only reason
    // left.
    button->setEnabled(false);
    EXPECT_FALSE(button->isActive());
    button->setEnabled(true);

    auto panel = adopt<Window>(new Panel({400, 100, 100, 50}));
    auto inPanel = adopt(new ZXButton({0, 0, 10, 10}));
    panel->contentView()->addSubview(inPanel.get());
    Application::shared()->setActive(false);
    EXPECT_TRUE(inPanel->isActive()) << "a panel that cannot become key is always active";

    auto child = adopt(new Window({400, 300, 100, 50}));
    auto inChild = adopt(new ZXButton({0, 0, 10, 10}));
    child->contentView()->addSubview(inChild.get());
    EXPECT_FALSE(inChild->isActive()) << "neither key nor attached";
    // The parent is the same window whose own button was inactive under an inactive application
    // above. For a child window it is enough that the parent is key.
    child->setParentWindow(window.get());
    EXPECT_TRUE(inChild->isActive()) << "its parent is key, the application inactive";
    Application::shared()->setActive(true);

    auto detached = adopt(new ZXButton({0, 0, 10, 10}));
    EXPECT_FALSE(detached->isActive());
}

TEST_F(ZXButtonStateTest, ButtonsInAWindowThatResignsKeyTurnInactive)
{
    button->setSelected(true);
    EXPECT_EQ(button->state(), S::selected);
    // Showing a second window takes the key status from the first, and the button must follow
    // without being asked.
    auto other = KitTest::shownWindow({400, 100, 100, 50});
    ASSERT_FALSE(window->isKeyWindow());
    EXPECT_EQ(button->state(), S::inactiveSelected);
    // The window system may activate a window later than it is asked to, so the test lets events
    // run until that has happened before it reads the state.
    window->makeKeyAndOrderFront();
    (void)QTest::qWaitForWindowActive(window->host());
    EXPECT_EQ(button->state(), S::selected);
}

TEST_F(ZXButtonStateTest, ATitleWithoutAttributesHasNoAttributedTitleUntilOneIsRegistered)
{
    button->setTitle(u"Add");
    EXPECT_FALSE(button->attributedTitle());
    EXPECT_TRUE(button->textFrame().isEmpty());
    // One entry in any title map is enough for an attributed title to exist, even an entry for a
    // state the button is not in. The normal title therefore appears, but without the shadow.
    button->setTitleShadow(ZXButtonTitleShadow{}, S::selectedHighlighted);
    ASSERT_TRUE(button->attributedTitle());
    EXPECT_EQ(button->attributedTitle()->string(), u"Add");
    EXPECT_FALSE(button->attributedTitle()->attributes().shadow) << "no shadow for the normal state";
    EXPECT_FALSE(button->textFrame().isEmpty());
    // Without a title both attributed titles go, although the shadow entry is still registered.
    button->setTitle(std::nullopt);
    EXPECT_FALSE(button->attributedTitle());
    EXPECT_FALSE(button->alternateAttributedTitle());
}

TEST_F(ZXButtonStateTest, TitleAttributesComeThroughTheChainExceptForDisabled)
{
    button->setTitle(u"Add");
    button->setTitleColor(kNormal, S::normal);
    button->setTitleFont(Font::boldSystemFont(14), S::normal);
    EXPECT_EQ(rgba(titleColor()), rgba(kNormal));
    EXPECT_EQ(rgba(titleColor(true)), rgba(kNormal)) << "pressed falls back to normal";
    hover(true);
    EXPECT_EQ(rgba(titleColor()), rgba(kNormal)) << "over";
    button->setSelected(true);
    EXPECT_EQ(rgba(titleColor()), rgba(kNormal)) << "selected over";
    EXPECT_EQ(rgba(titleColor(true)), rgba(kNormal)) << "selected pressed";
    // Hover has to end before the button is disabled: a hovered, unselected button keeps the over
    // title even when disabled, as the next test shows.
    hover(false);
    button->setSelected(false);
    button->setEnabled(false);
    EXPECT_EQ(button->state(), S::disabled);
    EXPECT_FALSE(titleColor());
    // Reads through the title, so it also shows that the title is still there and has merely lost
    // its attributes.
    EXPECT_FALSE(button->attributedTitle()->attributes().font);
}

TEST_F(ZXButtonStateTest, TheTitleStateFollowsSelectionAndHoverNotTheWindow)
{
    button->setTitle(u"Add");
    button->setTitleColor(kSelected, S::selected);
    button->setSelected(true);
    hover(true);
    EXPECT_EQ(button->state(), S::selectedOver);
    EXPECT_EQ(rgba(titleColor()), rgba(kSelected)) << "selectedOver falls back to selected";

    hover(false);
    // The button's state turns inactive, while the title goes on with the colour for selected.
    Application::shared()->setActive(false);
    EXPECT_EQ(button->state(), S::inactiveSelected);
    EXPECT_EQ(rgba(titleColor()), rgba(kSelected));

    Application::shared()->setActive(true);
    button->setSelected(false);
    button->setTitleColor(kOver, S::over);
    hover(true);
    // The button's state and its title's state part here. A lookup for disabled would find no
    // colour, so getting kOver shows that the title was looked up as over.
    button->setEnabled(false);
    EXPECT_EQ(button->state(), S::disabled);
    EXPECT_EQ(rgba(titleColor()), rgba(kOver)) << "the title state of a hovered unselected button is over";
}

TEST_F(ZXButtonStateTest, InterfaceFilePropertiesReadAndWriteOneEntryEach)
{
    button->setTitle(u"Add");
    button->setIb_normalTitleColor(kNormal);
    EXPECT_EQ(rgba(button->titleColor(S::normal)), rgba(kNormal));
    EXPECT_EQ(rgba(titleColor()), rgba(kNormal));
    // This was the only entry in the title maps, so removing it takes the attributed title away
    // too.
    button->setIb_normalTitleColor(std::nullopt);
    EXPECT_FALSE(button->titleColor(S::normal));
    EXPECT_FALSE(button->attributedTitle()) << "all title maps empty again";

    // Each row pairs a property's setter and getter with the general getter that takes a state,
    // and names the state whose entry the property should use.
    struct Row {
        void (ZXButton::*set)(std::optional<Color>);
        std::optional<Color> (ZXButton::*get)() const;
        std::optional<Color> (ZXButton::*plain)(S) const;
        S state;
    } rows[] = {
        {&ZXButton::setIb_highlightedTitleColor, &ZXButton::ib_highlightedTitleColor, &ZXButton::titleColor,
         S::highlighted},
        {&ZXButton::setSelectedTitleColor, &ZXButton::selectedTitleColor, &ZXButton::titleColor, S::selected},
        {&ZXButton::setNormalBackgroundFillColor, &ZXButton::normalBackgroundFillColor, &ZXButton::backgroundFillColor,
         S::normal},
        {&ZXButton::setHighlightedBackgroundFillColor, &ZXButton::highlightedBackgroundFillColor,
         &ZXButton::backgroundFillColor, S::highlighted},
        {&ZXButton::setSelectedBackgroundFillColor, &ZXButton::selectedBackgroundFillColor,
         &ZXButton::backgroundFillColor, S::selected},
        {&ZXButton::setSelectedHighlightedBackgroundFillColor, &ZXButton::selectedHighlightedBackgroundFillColor,
         &ZXButton::backgroundFillColor, S::selectedHighlighted},
        {&ZXButton::setNormalBackgroundStrokeColor, &ZXButton::normalBackgroundStrokeColor,
         &ZXButton::backgroundStrokeColor, S::normal},
        {&ZXButton::setSelectedBackgroundStrokeColor, &ZXButton::selectedBackgroundStrokeColor,
         &ZXButton::backgroundStrokeColor, S::selected},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.state));
        ((*button).*row.set)(kOver);
        EXPECT_EQ(rgba(((*button).*row.get)()), rgba(kOver));
        // A setter and getter that shared a wrong state would still agree with each other; asking
        // for the entry by its state catches that.
        EXPECT_EQ(rgba(((*button).*row.plain)(row.state)), rgba(kOver));
        ((*button).*row.set)(std::nullopt);
        EXPECT_FALSE(((*button).*row.plain)(row.state));
    }
    auto picture = KitTest::solidImage({4, 4}, Qt::red);
    button->setHighlightedImage(picture);
    EXPECT_EQ(button->image(S::highlighted), picture);
    button->setIb_highlightedBackgroundImage(picture);
    EXPECT_EQ(button->backgroundImage(S::highlighted), picture);
    // The image set for the same state above stays, so the two kinds of image are kept apart.
    button->setIb_highlightedBackgroundImage(nullptr);
    EXPECT_FALSE(button->backgroundImage(S::highlighted));
}
