// The title's resting place is a layout flag, not a constraint: the page
// lays the title out at its start or at the centre, and the animation moves
// the frame between the two together with the fade.

#include "Components/MainWindow/IntroViewController.h"

#include "Components/MainWindow/AboutBox.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/IconAnimationView.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"

#include <algorithm>
#include <cmath>

// Puts an icon with the application's title under it on a coloured page and brings the title in
// with one animation. loadView builds the views, then viewDidLoad colours the page, hides the
// title and places it for the first time. From then on the page's layout calls back into
// layOutTitle, which computes both frames from the page's bounds and _titleCentred.
// animateAppTitle changes that flag, uses the same layout to find the end position and lets the
// animator move opacity and frame.
ZF_DEFINE_CLASS(IntroViewController, Kit::ViewController)

// The page, which keeps the title where the controller says.
class IntroPageView : public BackgroundView {
public:
    explicit IntroPageView(IntroViewController* controller) : _controller(controller) {}
    // The page's pointer to its controller is not counted. The controller's destructor calls this
    // because the page may still be held elsewhere, and a later layout must not reach a controller
    // that is gone.
    void forget() { _controller = nullptr; }
    void layout() override
    {
        if (_controller)
            _controller->layOutTitle();
    }
    // Faded in and out as a whole.
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override
    {
        if (key == "alphaValue")
            return Kit::AnimatableProperty::number([this] { return alphaValue(); }, [this](double a) { setAlphaValue(a); });
        return BackgroundView::animatablePropertyForKey(key);
    }

private:
    IntroViewController* _controller;
};

namespace {

// A title whose opacity the animator moves.
class IntroTitleView : public StaticTextView {
public:
    // animateAppTitle sets "alphaValue" through the animator, which finds the getter and setter
    // here. Other keys, the frame's among them, go on to the base class.
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override
    {
        if (key == "alphaValue")
            return Kit::AnimatableProperty::number([this] { return alphaValue(); }, [this](double a) { setAlphaValue(a); });
        return StaticTextView::animatablePropertyForKey(key);
    }
};

} // namespace

IntroViewController::IntroViewController() = default;

IntroViewController::~IntroViewController()
{
    // isViewLoaded is asked first so that destroying a controller whose page was not loaded does
    // not touch view().
    if (auto* page = dynamic_cast<IntroPageView*>(isViewLoaded() ? view() : nullptr))
        page->forget();
}

void IntroViewController::loadView()
{
    setView(ZFoundation::adopt(new IntroPageView(this)).get());
    view()->setFrame({0, 0, GlobalConstants::minimumContentWidth, GlobalConstants::minimumContentHeight});
    _labelAppTitle = ZFoundation::adopt(new IntroTitleView());
    _labelAppTitle->setFont(Kit::Font::systemFont(titlePointSize));
    _labelAppTitle->setAccessibilityIdentifier(u"LabelAppTitle");
    _iconView = ZFoundation::adopt(new IconAnimationView());
    view()->addSubview(_iconView.get());
    view()->addSubview(_labelAppTitle.get());
}

void IntroViewController::viewDidLoad()
{
    Kit::ViewController::viewDidLoad();
    if (auto* page = dynamic_cast<BackgroundView*>(view())) {
        if (!page->hasFill())
            page->setHasFill(true);
        page->setFillColor(Kit::Color::named("background-intro").value_or(Kit::Color(1, 1, 1)));
    }
    // Text and flag must be set before layOutTitle: it measures the attributed string and reads
    // _titleCentred. The opacity of 0 is where the fade begins.
    _labelAppTitle->setAlphaValue(0);
    _titleCentred = false;
    _labelAppTitle->setAttributedString(makeApplicationTitle(Kit::SystemColor::label(), _labelAppTitle->font().pointSize()));
    layOutTitle();
}

Kit::Size IntroViewController::minimumSize()
{
    return {GlobalConstants::minimumContentWidth, GlobalConstants::minimumContentHeight};
}

void IntroViewController::layOutTitle()
{
    // The page exists before the title does in loadView, so a layout may come too early; it is
    // skipped, and viewDidLoad lays out once the title is there.
    if (!_labelAppTitle)
        return;
    Kit::Rect bounds = view()->bounds();
    Kit::Size title = zx_size(_labelAppTitle->attributedString());
    // Rounded up so the text is not cut off, with 2 points to spare in width: 300.4 by 57.2
    // becomes 303 by 58.
    title = {std::ceil(title.width) + 2, std::ceil(title.height)};
    // On a page 800 wide, a title 303 wide starts at 248.5 - 40 = 208.5 and ends at 248.5.
    double x = (bounds.size.width - title.width) / 2 - (_titleCentred ? 0 : titleStartOffset);
    // Title and icon together sit a little above the middle.
    double iconSide = IconAnimationView::side;
    double top = (bounds.size.height - iconSide - title.height) / 2 - 20;
    _iconView->setFrame({(bounds.size.width - iconSide) / 2, top, iconSide, iconSide});
    _labelAppTitle->setFrame({x, top + iconSide, title.width, title.height});
}

void IntroViewController::animateAppTitle()
{
    // Makes sure the page is loaded, as the title used below is made in loadView.
    view();
    ZFoundation::ObjPtr<IntroViewController> self(this);
    Kit::AnimationContext::runAnimationGroup(
        [self](Kit::AnimationContext& context) {
            context.setDuration(titleAnimationDuration);
            context.setTimingFunction(Kit::TimingFunction::easeInEaseOut());
            Kit::animator(self->_labelAppTitle.get()).setValue("alphaValue", 1.0);
            self->_titleCentred = true;
            // layOutTitle places the title at once, so it serves to find the target: remember the
            // present frame, lay out with the flag set, read the result, put the old frame back
            // and animate from there. Setting the flag after the layout would make both frames
            // equal.
            Kit::Rect from = self->_labelAppTitle->frame();
            self->layOutTitle();
            Kit::Rect to = self->_labelAppTitle->frame();
            self->_labelAppTitle->setFrame(from);
            Kit::animator(self->_labelAppTitle.get()).setFrame(to);
        },
        [self] {
            if (self->completionHandler)
                self->completionHandler();
        });
}
