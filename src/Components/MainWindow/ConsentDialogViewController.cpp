// The dialog shows the stored sharing choice and writes it back on every
// toggle; it never sends anything itself (the window's closing does).

#include "Components/MainWindow/ConsentDialogViewController.h"

#include "Actions/ActionSupport.h"
#include "Actions/WebActions.h"
#include "Components/MainWindow/ConsentText.h"
#include "Controls/Analytics/Analytics.h"
#include "Controls/BaseViews/WindowBackgroundView.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/SwitchButton/SwitchButton.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/Workspace.h"

#include <algorithm>
#include <cmath>

using ActionSupport::localized;
using ZFoundation::adopt;

// Registers the class under its Kit base for the class system.
ZF_DEFINE_CLASS(ConsentDialogViewController, Kit::ViewController)

namespace {

const Kit::Selector kToggleSharing("toggleShareAnonymousUsageData:");
const Kit::Selector kDismiss("dismiss:");

} // namespace

// Ties the two selectors to methods of this object. The switch and the Done button, set up in
// viewDidLoad, name this controller as target and send these selectors, so a control's action
// works only if its handler is registered here.
ConsentDialogViewController::ConsentDialogViewController()
{
    setActionHandler(kToggleSharing, [this](ZFoundation::Object* sender) { toggleShareAnonymousUsageData(sender); });
    setActionHandler(kDismiss, [this](ZFoundation::Object* sender) { dismiss(sender); });
}

void ConsentDialogViewController::loadView()
{
    setView(adopt<Kit::View>(new WindowBackgroundView()).get());
}

// Creates the controls, adds them to the root view and finishes with layOut, which sizes the root
// to fit them. Texts and fonts have to be set before that call, since the layout measures them.
void ConsentDialogViewController::viewDidLoad()
{
    Kit::ViewController::viewDidLoad();
    Kit::View* root = view();

    _labelTitle = adopt(new ZXLabel());
    _labelTitle->setFont(Kit::Font::boldSystemFont(15));
    _labelTitle->setTextColor(Kit::SystemColor::label());
    _labelTitle->setText(localized("LabelConsentTitle"));

    // The text view sits in a container and stretches with it, so the container's frame carries
    // the measured size of the first paragraph.
    _labelConsent1Container = adopt(new Kit::View());
    _labelConsent1 = adopt(new StaticTextView());
    // Link clicks come back to textViewClickedOnLink through this delegate, and the view has to
    // accept mouse events for them to arrive.
    _labelConsent1->delegate = this;
    _labelConsent1->allowsMouseEvents = true;
    _labelConsent1->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
    _labelConsent1Container->addSubview(_labelConsent1.get());

    Kit::Font font = Kit::Font::systemFont(13);
    Kit::TextAttributes plain;
    plain.foreground = Kit::SystemColor::controlText();
    ConsentText consent = makeConsentText(localized("LabelConsent1"));
    Kit::AttributedString text(consent.text, font, plain);
    // A text without a link keeps the plain attributes throughout and is shown as it is.
    if (consent.link.location != Platform::Regex::kNotFound) {
        // Copied from the plain attributes so that the linked words keep the same foreground
        // setting and differ only by the link.
        Kit::TextAttributes linked = plain;
        linked.link = WebActionSettings::address(WebActionSettings::PrivacyPolicyURLKey);
        text.setAttributes(linked, consent.link.location, consent.link.length);
    }
    _labelConsent1->setAttributedString(text);
    // Measured here while the attributed text is at hand; layOut reads this height back from the
    // container instead of measuring again. Rounding up keeps the last line from being cut by a
    // fraction of a point.
    _labelConsent1Container->setFrameSize({textWidth, std::ceil(geom_heightForWidth(text, textWidth))});

    _labelConsent2 = adopt(new StaticTextView());
    _labelConsent2->setFont(font);
    _labelConsent2->setTextColor(Kit::SystemColor::secondaryLabel());
    _labelConsent2->setString(localized("LabelConsent2"));

    _switchToggleAnalytics = adopt(new SwitchButton());
    _switchToggleAnalytics->setTitle(localized("SwitchPreferencesShareAnonymousUsageData"));
    // The stored choice, so that the dialog never shows sharing the user turned off.
    _switchToggleAnalytics->setOn(Analytics::isSharingAnonymousUsageData());
    _switchToggleAnalytics->setTarget(this);
    _switchToggleAnalytics->setAction(kToggleSharing);
    _switchToggleAnalytics->setAccessibilityIdentifier(u"SwitchShareAnonymousUsageData");

    _buttonDone = adopt(new ZXButton());
    _buttonDone->setTitle(localized("ButtonDone"));
    // Looked up once, on the first load of any such dialog, with a fixed blue as the fallback when
    // the named colour is not found.
    static const Kit::Color accent = Kit::Color::named("selection-normal").value_or(Kit::Color(0.18, 0.45, 0.82));
    _buttonDone->setBackgroundFillColor(accent, ZXButtonState::normal);
    _buttonDone->setBackgroundFillColor(accent.withPressedEffect(), ZXButtonState::highlighted);
    _buttonDone->setTitleColor(Kit::Color(1, 1, 1), ZXButtonState::normal);
    _buttonDone->setTitleFont(Kit::Font::systemFont(13), ZXButtonState::normal);
    _buttonDone->setCornerRadius(5);
    _buttonDone->setContentInset({4, 18, 4, 18});
    _buttonDone->updateAttributedTitle();
    _buttonDone->addTarget(this, kDismiss, ZXButtonEvent::pressUp);
    _buttonDone->setAccessibilityIdentifier(u"ButtonDone");

    for (Kit::View* child : {(Kit::View*)_labelTitle.get(), _labelConsent1Container.get(), (Kit::View*)_labelConsent2.get(),
                             (Kit::View*)_switchToggleAnalytics.get(), (Kit::View*)_buttonDone.get()})
        root->addSubview(child);
    layOut();
}

// Stacks the controls from top to bottom in a column textWidth wide, with y as the running top
// edge of the next one. Each step adds the height of the control just placed and the gap below it,
// so a new control needs both added to y.
void ConsentDialogViewController::layOut()
{
    double y = margin;
    Kit::Size title = _labelTitle->intrinsicContentSize();
    _labelTitle->setFrame({margin, y, textWidth, title.height});
    y += title.height + 12;

    Kit::Size first = _labelConsent1Container->frame().size;
    _labelConsent1Container->setFrame({margin, y, textWidth, first.height});
    _labelConsent1->setFrame({0, 0, textWidth, first.height});
    y += first.height + 10;

    // The height depends on how the text wraps, so it is measured at the same width the frame is
    // given.
    double second = std::ceil(geom_heightForWidth(_labelConsent2->attributedString(), textWidth));
    _labelConsent2->setFrame({margin, y, textWidth, second});
    y += second + 16;

    Kit::Size toggle = _switchToggleAnalytics->intrinsicContentSize();
    // The switch takes its natural width but never more than the column.
    _switchToggleAnalytics->setFrame({margin, y, std::min(textWidth, std::ceil(toggle.width)), std::ceil(toggle.height)});
    y += std::ceil(toggle.height) + 20;

    // The button lays out its content before its size is read, so that the size reflects the title
    // and insets set in viewDidLoad.
    _buttonDone->layoutContent();
    Kit::Size done = _buttonDone->intrinsicContentSize();
    // At least 80 by 24, however short the title: a natural width of 62.3 gives 80, and 91.2 gives
    // 92. The frame's x is counted back from the column's right edge, so a wider button grows to
    // the left.
    double doneWidth = std::max(80.0, std::ceil(done.width));
    double doneHeight = std::max(24.0, std::ceil(done.height));
    _buttonDone->setFrame({margin + textWidth - doneWidth, y, doneWidth, doneHeight});
    // The space under the button is 8 less than the margin on the other sides.
    y += doneHeight + margin - 8;

    // Comes last, since y is the full height only once every control is placed. The view's frame
    // is thus the measure of the whole dialog.
    view()->setFrameSize({textWidth + 2 * margin, y});
}

void ConsentDialogViewController::toggleShareAnonymousUsageData(ZFoundation::Object* sender)
{
    // A sender that is not a switch counts as off, so sharing is turned on only by a switch that
    // reads on.
    auto* toggle = dynamic_cast<SwitchButton*>(sender);
    Analytics::setSharingAnonymousUsageData(toggle && toggle->isOn());
}

void ConsentDialogViewController::dismiss(ZFoundation::Object*)
{
    // Nothing has to be saved here, because each toggle has already stored its choice. A view that
    // is not in a window is left alone.
    if (Kit::Window* window = view()->window())
        window->performClose();
}

bool ConsentDialogViewController::textViewClickedOnLink(StaticTextView*, const std::string&, size_t)
{
    // The clicked address is ignored and the setting is read again; it is the same key that
    // viewDidLoad put on the link, the only one in this text. Returning true reports the click as
    // handled.
    Kit::Workspace::shared().openURL(WebActionSettings::address(WebActionSettings::PrivacyPolicyURLKey));
    return true;
}
