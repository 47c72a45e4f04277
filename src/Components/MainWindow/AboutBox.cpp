// The about box fills its labels once, when its view loads; the window is
// made once and kept, so every later showing is the same window brought back.

#include "Components/MainWindow/AboutBox.h"

#include "Actions/ActionSupport.h"
#include "Actions/ApplicationInfo.h"
#include "Controls/Analytics/Analytics.h"
#include "Controls/BaseViews/WindowBackgroundView.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Platform/Core/UnicodeText.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/Workspace.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <ctime>

using ActionSupport::localized;
using ActionSupport::localizedFormat;
using ZFoundation::adopt;

ZF_DEFINE_CLASS(AboutBoxViewController, Kit::ViewController)
ZF_DEFINE_CLASS(AboutBoxWindowController, AuxiliaryWindowController)

Kit::AttributedString makeApplicationTitle(const Kit::Color& color, double pointSize)
{
    std::u16string name = ApplicationInfo::applicationName();
    Kit::TextAttributes attributes;
    attributes.foreground = color;
    // The whole name starts in the regular weight, and the thin font then replaces it over the
    // first units; in the other order there would be no text to restyle.
    Kit::AttributedString title(name, Kit::Font::systemFont(pointSize, QFont::Normal), attributes);
    title.setFont(Kit::Font::systemFont(pointSize, QFont::Thin), 0, std::min<size_t>(4, name.size()));
    return title;
}

namespace {

// The handler registered in the constructor and the button's target share this selector; both have
// to use it for a press to reach aboutUs.
const Kit::Selector kAboutUs("aboutUs:");

// The application's mark, three linked tasks, in one tint.
class AboutBoxLogoView : public Kit::View {
public:
    Kit::Color tint = Kit::SystemColor::disabledControlText();
    // With y growing downwards, the node at y = 172 is the lowest and the triangle points down.
    bool isFlipped() const override { return true; }
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect&) override
    {
        // The drawing is laid out on a 256-unit square. In a 72-point view s is 0.28125, so a
        // node's radius of 26 becomes about 7.3 points; taking the shorter side keeps the mark
        // undistorted in an oblong view.
        double s = std::min(bounds().width(), bounds().height()) / 256.0;
        auto at = [s](double x, double y) { return QPointF(x * s, y * s); };
        QPainterPath links;
        links.moveTo(at(84, 92));
        links.lineTo(at(172, 92));
        links.lineTo(at(128, 172));
        // Adds the third link, from the lowest node back to the first.
        links.closeSubpath();
        context.setStrokeColor(tint);
        context.strokePath(links, 12 * s);
        QPainterPath nodes;
        for (QPointF centre : {at(84, 92), at(172, 92), at(128, 172)})
            nodes.addEllipse(centre, 26 * s, 26 * s);
        QPainterPath frame;
        // The rectangle is given by two corners, not a corner and a size, so it runs from 16 to
        // 240 and is 224 units a side.
        frame.addRoundedRect(QRectF(at(16, 16), at(240, 240)), 48 * s, 48 * s);
        context.setFillColor(tint);
        context.fillPath(nodes);
        context.strokePath(frame, 6 * s);
    }
};

// Uses the local time zone, so around New Year the result follows the user's clock and not UTC.
// tm_year counts from 1900: 124 gives 2024.
int currentCalendarYear()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

} // namespace

AboutBoxViewController::AboutBoxViewController()
{
    // Registered at construction, so the action is in place before viewDidLoad makes the button
    // that sends it.
    setActionHandler(kAboutUs, [this](ZFoundation::Object* sender) { aboutUs(sender); });
}

// A clock set too early cannot date the legal line before the release: 2015 gives 2018, while 2024
// stays 2024.
int AboutBoxViewController::legalYear(int currentYear) { return std::max(currentYear, kReleaseYear); }

std::string AboutBoxViewController::websiteAddress()
{
    // A stored value replaces the whole address, query included.
    if (auto value = Platform::UserDefaults::standard().stringForKey(WebsiteURLKey))
        return *value;
    return "https://quillory.example/?utm_source=aboutbox";
}

void AboutBoxViewController::loadView()
{
    setView(adopt<Kit::View>(new WindowBackgroundView()).get());
}

void AboutBoxViewController::viewDidLoad()
{
    Kit::ViewController::viewDidLoad();
    // The width is fixed and the children are centred in it; the height comes out of the layout
    // below.
    const double width = 300;

    auto logo = adopt(new AboutBoxLogoView());
    logo->setAccessibilityIdentifier(u"ImageAboutLogo");
    _logoImageView = logo;

    _appNameLabel = adopt(new StaticTextView());
    _appNameLabel->setAttributedString(makeApplicationTitle(Kit::SystemColor::controlText(), 28));
    _appNameLabel->setAccessibilityIdentifier(u"LabelAppName");

    _versionLabel = adopt(new ZXLabel());
    _versionLabel->setFont(Kit::Font::systemFont(11));
    _versionLabel->setTextColor(Kit::SystemColor::secondaryLabel());
    _versionLabel->setText(localizedFormat(
        "LabelVersion", {Platform::utf8ToUTF16(ApplicationInfo::shortVersion()), Platform::utf8ToUTF16(ApplicationInfo::buildVersion())}));

    _copyrightLabel = adopt(new StaticTextView());
    Kit::TextAttributes legal;
    legal.foreground = Kit::SystemColor::secondaryLabel();
    _copyrightLabel->setAttributedString(Kit::AttributedString(
        localizedFormat("LabelCopyright", {int64_t(legalYear(currentCalendarYear()))}), Kit::Font::systemFont(8), legal));

    _buttonAbout = adopt(new ZXButton());
    _buttonAbout->setTitle(localized("ButtonAboutUs") + u"\u2026");
    _buttonAbout->setContentInset({3, 3, 3, 3});
    _buttonAbout->setTitleColor(Kit::SystemColor::link(), ZXButtonState::normal);
    _buttonAbout->setTitleColor(Kit::SystemColor::link().withPressedEffect(), ZXButtonState::highlighted);
    _buttonAbout->setTitleFont(Kit::Font::systemFont(11), ZXButtonState::normal);
    // No underline is set for the normal state, so the title looks like plain link text until the
    // pointer is over it or presses it.
    _buttonAbout->setTitleUnderline(1, ZXButtonState::over);
    _buttonAbout->setTitleUnderline(1, ZXButtonState::highlighted);
    // Comes after the title, colours, fonts and underlines, so that the title is built with all of
    // them.
    _buttonAbout->updateAttributedTitle();
    _buttonAbout->addTarget(this, kAboutUs, ZXButtonEvent::pressUp);
    _buttonAbout->setAccessibilityIdentifier(u"ButtonAboutUs");

    // The casts give the braced list a single element type; with the differing pointer types the
    // loop would not compile.
    for (Kit::View* child : {_logoImageView.get(), (Kit::View*)_appNameLabel.get(), (Kit::View*)_versionLabel.get(),
                             (Kit::View*)_copyrightLabel.get(), (Kit::View*)_buttonAbout.get()})
        view()->addSubview(child);

    // Centred, top down.
    double y = 28;
    // (300 - 72) / 2 puts the left edge at 114. The logo ends at 100, and the gap of 12 starts the
    // name at 112.
    _logoImageView->setFrame({(width - 72) / 2, y, 72, 72});
    y += 72 + 12;
    // Places a child at the running y and then moves y past it and its gap, so the calls have to
    // run from top to bottom. Sizes are rounded up and widened by two points to leave the text
    // room, and the left edge is rounded down to a whole point: a width of 100.4 becomes 103 and
    // starts at 98.
    auto centre = [&](Kit::View* child, Kit::Size size, double gap) {
        size = {std::ceil(size.width) + 2, std::ceil(size.height)};
        child->setFrame({std::floor((width - size.width) / 2), y, size.width, size.height});
        y += size.height + gap;
    };
    // The two static texts are measured from their attributed strings, the label and the button by
    // their intrinsic sizes.
    centre(_appNameLabel.get(), zx_size(_appNameLabel->attributedString()), 4);
    centre(_versionLabel.get(), _versionLabel->intrinsicContentSize(), 14);
    centre(_copyrightLabel.get(), zx_size(_copyrightLabel->attributedString()), 10);
    // Laid out first, because the next line reads the button's size.
    _buttonAbout->layoutContent();
    centre(_buttonAbout.get(), _buttonAbout->intrinsicContentSize(), 20);
    // By now y includes the gap of 20 after the button, which becomes the bottom margin, so the
    // view is as tall as its texts need.
    view()->setFrameSize({width, y});
}

void AboutBoxViewController::aboutUs(ZFoundation::Object*)
{
    Analytics::logEvent("Link", "Go to Website");
    // The address is looked up at each press, so a changed default takes effect without loading
    // the view again.
    Kit::Workspace::shared().openURL(websiteAddress());
}

AboutBoxWindowController::AboutBoxWindowController() : AuxiliaryWindowController(localized("MenuItemAbout"), u"windowAboutBox")
{
    setContentViewController(adopt(new AboutBoxViewController()).get());
}

AboutBoxViewController* AboutBoxWindowController::aboutViewController() const
{
    // Null if there is no content controller or it is of another type, so callers have to check.
    return dynamic_cast<AboutBoxViewController*>(contentViewController());
}
