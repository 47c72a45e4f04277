#pragma once
// The first screen of a first launch: a page in the intro colour on which
// the application's title, hidden at first and a little left of the
// centre, fades in while it slides to the horizontal centre (0.5 s,
// ease-in-ease-out). Who shows the intro times it and calls
// animateAppTitle; the completion handler runs when the title is in place.
// The page never shrinks below the smallest content size.

#include "Platform/Kit/ViewController.h"

#include <functional>

class BackgroundView;
class IconAnimationView;
class StaticTextView;

class IntroViewController : public Kit::ViewController {
    ZF_CLASS(IntroViewController)
public:
    static constexpr double titleAnimationDuration = 0.5;
    static constexpr double titlePointSize = 48;
    // How far left of the centre the title starts.
    static constexpr double titleStartOffset = 40;
    // The page never gets smaller: its window's least content size while it shows.
    static Kit::Size minimumSize();

    IntroViewController();
    ~IntroViewController() override;

    StaticTextView* labelAppTitle() const { return _labelAppTitle.get(); }
    IconAnimationView* iconView() const { return _iconView.get(); }
    // Whether the title is placed at the horizontal centre.
    bool isTitleCentred() const { return _titleCentred; }

    // Called when the title animation has ended; kept.
    std::function<void()> completionHandler;

    // Runs the title animation once, then the completion handler (if any).
    void animateAppTitle();

    void loadView() override;
    void viewDidLoad() override;

private:
    friend class IntroPageView;
    void layOutTitle();

    ZFoundation::ObjPtr<StaticTextView> _labelAppTitle;
    ZFoundation::ObjPtr<IconAnimationView> _iconView;
    bool _titleCentred = false;
};
