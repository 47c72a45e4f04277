/*
 * Shows a picture over two lines of text, centred in a view that may be filled with a colour.
 * loadView makes the view and has loadOutlets put the picture and labels in it; viewDidLoad then
 * names them for accessibility and calls updateContent, which copies the stored strings and fill
 * to the views and asks for a new layout. The view points back to its controller and reads the
 * outlets from it at each layout, so it keeps no list of its own.
 */
#include "Components/MainWindow/PlaceholderViewController.h"

#include "Platform/Kit/Image.h"
#include "Platform/Kit/SystemColor.h"

#include <algorithm>

using Kit::Rect;
using Kit::Size;

ZF_DEFINE_CLASS(PlaceholderViewController, Kit::ViewController)

namespace {

class PlaceholderLabel : public ZXLabel {
public:
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::StaticText; }
};

// Stacks the picture and the lines of text in the middle of the view.
class PlaceholderView : public GenericBackgroundView {
public:
    explicit PlaceholderView(PlaceholderViewController* controller)
        : GenericBackgroundView({0, 0, 640, 480}), _controller(controller)
    {
    }
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::Group; }
    // Flipped, y grows downward, so layout can stack from the top.
    bool isFlipped() const override { return true; }

    void layout() override
    {
        if (!_controller)
            return;
        std::vector<std::pair<Kit::View*, Size>> items;
        auto add = [&](Kit::View* view) {
            // An outlet that is missing, or was replaced through its setter but not added to this
            // view, takes no room.
            if (!view || view->superview() != this)
                return;
            Size s = view->intrinsicContentSize();
            // A negative size counts as zero, so it can't shrink the total.
            items.emplace_back(view, Size{std::max(0.0, s.width), std::max(0.0, s.height)});
        };
        add(_controller->imageView());
        add(_controller->primaryLabel());
        add(_controller->labelSecondary());
        double total = 0;
        for (size_t i = 0; i < items.size(); ++i)
            total += items[i].second.height + (i ? gap(items[i].first) : 0);
        Rect b = bounds();
        // With heights of 100, 24 and 16 the stack is 100 + 12 + 24 + 4 + 16 = 156, so in a view
        // 480 high it starts at 162. Content taller than the view starts at the top and runs over
        // below.
        double y = b.minY() + std::max(0.0, (b.height() - total) / 2);
        for (size_t i = 0; i < items.size(); ++i) {
            auto [view, size] = items[i];
            y += i ? gap(view) : 0;
            // Labels take the full width they need, at most the view's.
            double width = std::min(size.width, b.width());
            view->setFrame(Rect{b.midX() - width / 2, y, width, size.height}.integral());
            y += size.height;
        }
    }

    void setController(PlaceholderViewController* controller) { _controller = controller; }

private:
    // The gap depends on the view below it: the second line sits close under the first.
    double gap(Kit::View* below) const { return below == _controller->labelSecondary() ? 4 : 12; }
    PlaceholderViewController* _controller;
};

} // namespace

PlaceholderViewController::PlaceholderViewController() : _fillColor(Kit::SystemColor::controlBackground()) {}

GenericBackgroundView* PlaceholderViewController::backgroundView()
{
    // The cast is unchecked: a subclass with its own loadView must still set a
    // GenericBackgroundView.
    return static_cast<GenericBackgroundView*>(view());
}

void PlaceholderViewController::loadView()
{
    auto view = ZFoundation::adopt(new PlaceholderView(this));
    view->setWantsLayer(true);
    setView(view.get());
    loadOutlets(view.get());
}

void PlaceholderViewController::loadOutlets(Kit::View* view)
{
    auto image = ZFoundation::adopt(new Kit::ImageView());
    image->setImage(Kit::Image::named("placeholder-no-tasks").get());
    view->addSubview(image.get());
    _imageView = image;

    auto primary = ZFoundation::adopt(new PlaceholderLabel());
    primary->setFont(Kit::Font::systemFont(20, QFont::Medium));
    primary->setTextColor(Kit::SystemColor::secondaryLabel());
    view->addSubview(primary.get());
    _primaryLabel = primary;

    auto secondary = ZFoundation::adopt(new PlaceholderLabel());
    secondary->setFont(Kit::Font::systemFont(13));
    secondary->setTextColor(Kit::SystemColor::secondaryLabel());
    view->addSubview(secondary.get());
    _labelSecondary = secondary;
}

void PlaceholderViewController::viewDidLoad()
{
    view()->setAccessibilityIdentifier(u"GroupPlaceholder");
    // An override of loadOutlets may leave a label out.
    if (_primaryLabel)
        _primaryLabel->setAccessibilityIdentifier(u"LabelPlaceholderPrimary");
    if (_labelSecondary)
        _labelSecondary->setAccessibilityIdentifier(u"LabelPlaceholderSecondary");
    // The picture is decoration: an image view is no accessibility element.
    updateContent();
}

void PlaceholderViewController::updateContent()
{
    GenericBackgroundView* background = backgroundView();
    background->setHasFill(_hasFill);
    background->setFillColor(_fillColor);
    if (_primaryLabel)
        _primaryLabel->setText(_primaryString);
    if (_labelSecondary)
        _labelSecondary->setText(_secondaryString);
    // New texts change the labels' sizes, so they must be placed again.
    background->setNeedsLayout(true);
}
