#pragma once
// The about box: the application's name in two weights, the version, the
// legal line with the year (never before the first release's), a tinted
// logo and a link-style button that opens the maker's web site. The view is
// loaded once, so the year is the one of the first showing. Closing the
// window only hides it; the application delegate keeps the controller.

#include "Components/MainWindow/AuxiliaryWindowController.h"
#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/ViewController.h"

#include <string>

class StaticTextView;
class ZXButton;
class ZXLabel;

// The application's name (ApplicationInfo::applicationName) in the system font of that size and colour, its first four UTF-16
// units (all of a shorter name) ultra-light, the rest regular.
Kit::AttributedString makeApplicationTitle(const Kit::Color& color, double pointSize);

class AboutBoxViewController : public Kit::ViewController {
    ZF_CLASS(AboutBoxViewController)
public:
    static constexpr int kReleaseYear = 2018;
    static constexpr const char* WebsiteURLKey = "WebsiteURL";

    AboutBoxViewController();

    // The year of the legal line for a calendar year.
    static int legalYear(int currentYear);
    // The maker's front page with the about box's source query.
    static std::string websiteAddress();

    StaticTextView* appNameLabel() const { return _appNameLabel.get(); }
    ZXLabel* versionLabel() const { return _versionLabel.get(); }
    StaticTextView* copyrightLabel() const { return _copyrightLabel.get(); }
    ZXButton* buttonAbout() const { return _buttonAbout.get(); }
    Kit::View* logoImageView() const { return _logoImageView.get(); }

    // The button's action: the "Link" event, then the web site.
    void aboutUs(ZFoundation::Object* sender);

    void loadView() override;
    void viewDidLoad() override;

private:
    ZFoundation::ObjPtr<StaticTextView> _appNameLabel;
    ZFoundation::ObjPtr<ZXLabel> _versionLabel;
    ZFoundation::ObjPtr<StaticTextView> _copyrightLabel;
    ZFoundation::ObjPtr<ZXButton> _buttonAbout;
    ZFoundation::ObjPtr<Kit::View> _logoImageView;
};

class AboutBoxWindowController : public AuxiliaryWindowController {
    ZF_CLASS(AboutBoxWindowController)
public:
    AboutBoxWindowController();

    AboutBoxViewController* aboutViewController() const;
};
