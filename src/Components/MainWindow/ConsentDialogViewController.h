#pragma once
// The consent dialog's content: a title, the paragraph whose bracketed
// words link to the privacy policy, a second paragraph, the switch that
// turns the sharing of anonymous usage data on or off (written at once on
// every toggle) and Done, which closes the window.

#include "Controls/StaticTextView/StaticTextView.h"
#include "Platform/Kit/ViewController.h"

#include <string>

class SwitchButton;
class ZXButton;
class ZXLabel;

class ConsentDialogViewController : public Kit::ViewController, public StaticTextViewDelegate {
    ZF_CLASS(ConsentDialogViewController)
public:
    static constexpr double textWidth = 390;
    static constexpr double margin = 30;

    ConsentDialogViewController();

    // The action of the usage event sent when the dialog closes.
    const std::string& analyticOption() const { return _analyticOption; }

    ZXLabel* labelTitle() const { return _labelTitle.get(); }
    Kit::View* labelConsent1Container() const { return _labelConsent1Container.get(); }
    StaticTextView* labelConsent1() const { return _labelConsent1.get(); }
    StaticTextView* labelConsent2() const { return _labelConsent2.get(); }
    SwitchButton* switchToggleAnalytics() const { return _switchToggleAnalytics.get(); }
    ZXButton* buttonDone() const { return _buttonDone.get(); }

    // The switch's action: the sharing flag follows its state.
    void toggleShareAnonymousUsageData(ZFoundation::Object* sender);
    // Done's action: closes the window the view is in.
    void dismiss(ZFoundation::Object* sender);
    // Any link opens the privacy-policy page.
    bool textViewClickedOnLink(StaticTextView* view, const std::string& link, size_t index) override;

    void loadView() override;
    void viewDidLoad() override;

private:
    // Places the views from the top down and sizes the view to hold them.
    void layOut();

    const std::string _analyticOption = "Consent_A";
    ZFoundation::ObjPtr<ZXLabel> _labelTitle;
    ZFoundation::ObjPtr<Kit::View> _labelConsent1Container;
    ZFoundation::ObjPtr<StaticTextView> _labelConsent1;
    ZFoundation::ObjPtr<StaticTextView> _labelConsent2;
    ZFoundation::ObjPtr<SwitchButton> _switchToggleAnalytics;
    ZFoundation::ObjPtr<ZXButton> _buttonDone;
};
