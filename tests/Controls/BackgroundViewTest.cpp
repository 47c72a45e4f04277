// The base views: background looks rendered in light and dark, the refresh
// rules of the setters, the section band, the click-through image view and
// the container controller.
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/BaseViews/ClickThroughImageView.h"
#include "Controls/BaseViews/ContainerViewController.h"
#include "Controls/BaseViews/SectionBackgroundView.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;
using KitTest::pixelIs;

namespace {

// Resolves a colour the way the given appearance would, so that a light and dark pair yields a
// different expectation in each pass.
QColor expected(const Color& color, Appearance appearance)
{
    RGBA c = color.rgba(appearance);
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

// Composites a translucent colour over an opaque one.
QColor over(QColor top, QColor bottom)
{
    // Ordinary source-over mixing, weighted by the alpha of the top colour. White at alpha 0.2
    // over black gives 0.2 * 255 = 51 in each channel. The result is opaque, so the bottom colour
    // must be opaque as well.
    double a = top.alphaF();
    auto mix = [&](double t, double b) { return int(std::lround((t * a + b * (1 - a)) * 255)); };
    return QColor(mix(top.redF(), bottom.redF()), mix(top.greenF(), bottom.greenF()), mix(top.blueF(), bottom.blueF()));
}

// Sets the application's appearance for one block and clears it on the way out, also when a failed
// assertion leaves the test early. It goes back to no override rather than to the previous value,
// so scopes must not be nested.
class AppearanceScope {
public:
    explicit AppearanceScope(Appearance appearance) { Application::shared()->setAppearance(appearance); }
    ~AppearanceScope() { Application::shared()->setAppearance(std::nullopt); }
};

} // namespace

TEST(BackgroundView, LooksRenderedInLightAndDark)
{
    Application::shared();
    const Color fill(RGBA{0.84, 0.91, 0.98, 1}, RGBA{0.14, 0.27, 0.42, 1});
    const Color stroke(RGBA{0.2, 0.4, 0.8, 1}, RGBA{0.6, 0.8, 1, 1});
    auto view = adopt(new BackgroundView({0, 0, 120, 60}));
    // Leaves a box from (10, 10) to (110, 50) in the 120 by 60 view; the sample points below are
    // worked out from it.
    view->setContentInset({10, 10, 10, 10});
    view->setFillColor(fill);
    view->setHasStroke(true);
    view->setStrokeColor(stroke);
    view->setStrokeWidth(2);
    view->setCornerRadius(8);
    view->setHasShadow(true);
    view->setShadowColor(Color(0, 0, 0, 1));
    view->setShadowOffset({0, 4});
    // Without blur the shadow has a hard edge. Moved down by 4, it shows as a plain strip from y
    // 50 to 54 under the box.
    view->setShadowBlurRadius(0);
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        bool dark = appearance == Appearance::Dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        // Must be in place before rendering, as the colours are resolved then. The same view is
        // used for both passes, so it has to pick up the change by itself.
        AppearanceScope scope(appearance);
        QImage image = renderView(view.get(), 1);
        EXPECT_TRUE(KitTest::savePicture(image, dark ? "background-view-dark" : "background-view-light"));
        struct Sample {
            int x, y;
            QColor color;
            const char* what;
        };
        // The stroke of 2 covers 10 to 12, so 11 lies within it. At (11, 11) the pixel is about
        // 9.2 from the corner's centre at (18, 18), beyond the radius of 8, and so is clear. Row
        // 52 is in the shadow strip, and (115, 55) is past both box and shadow.
        const Sample samples[] = {
            {60, 30, expected(fill, appearance), "fill"},
            {60, 11, expected(stroke, appearance), "top edge"},
            {11, 30, expected(stroke, appearance), "left edge"},
            {60, 5, Qt::transparent, "top inset"},
            {5, 30, Qt::transparent, "left inset"},
            {11, 11, Qt::transparent, "rounded corner"},
            {60, 52, Qt::black, "shadow below the bottom edge"},
            {115, 55, Qt::transparent, "outside"},
        };
        for (const Sample& s : samples)
            EXPECT_TRUE(pixelIs(image, s.x, s.y, s.color)) << s.what << ": " << KitTest::describePixel(image, s.x, s.y);
    }
}

TEST(BackgroundView, TheTopInsetLiesAtTheTopOfTheFlippedView)
{
    Application::shared();
    auto view = adopt(new BackgroundView({0, 0, 100, 40}));
    // The order is top, left, bottom, right. The main layer therefore starts at (5, 10) and
    // measures 100 - 5 - 5 = 90 by 40 - 10 - 0 = 30.
    view->setContentInset({10, 5, 0, 5});
    view->setFillColor(Color(1, 0, 0, 1));
    QImage image = renderView(view.get(), 1);
    // The checks below dereference the layer, so the test stops here if rendering has not made
    // one.
    ASSERT_TRUE(view->mainLayer());
    EXPECT_EQ(view->mainLayer()->frame(), (Rect{5, 10, 90, 30}));
    EXPECT_TRUE(pixelIs(image, 50, 5, Qt::transparent));
    EXPECT_TRUE(pixelIs(image, 50, 35, Qt::red));

    // A detached main layer goes back into the view's layer at the bottom.
    auto above = adopt(new Layer());
    // A foreign sublayer is needed to tell the bottom from the top: with the main layer alone,
    // either place would be index 0.
    view->layer()->addSublayer(above.get());
    view->mainLayer()->removeFromSuperlayer();
    // Reattaching is part of a refresh, so one is requested before rendering again.
    view->setNeedsDisplay();
    renderView(view.get(), 1);
    ASSERT_EQ(view->layer()->sublayers().size(), 2u);
    EXPECT_EQ(view->layer()->sublayers()[0].get(), view->mainLayer());
    EXPECT_EQ(view->mainLayer()->autoresizingMask(), 18u);
}

TEST(BackgroundView, StrokeAndShadowSwitchesDecideTheLayer)
{
    Application::shared();
    auto view = adopt(new BackgroundView({0, 0, 40, 40}));
    struct Case {
        bool hasStroke;
        double width;
        bool bordered;
    };
    // A border needs both the switch and a width above zero. The bordered case comes last, so the
    // layer also has to gain a border after having none.
    for (Case c : {Case{true, 0, false}, Case{false, 3, false}, Case{true, 3, true}}) {
        view->setHasStroke(c.hasStroke);
        view->setStrokeWidth(c.width);
        renderView(view.get(), 1);
        EXPECT_EQ(view->mainLayer()->borderColor().has_value(), c.bordered);
        EXPECT_EQ(view->mainLayer()->borderWidth(), c.bordered ? 3 : 0);
    }
    // Offset and blur are set while the shadow is off. The layer must still get zeros and no
    // colour, so the switch wins over the stored values.
    view->setHasShadow(false);
    view->setShadowOffset({3, 3});
    view->setShadowBlurRadius(5);
    view->setHasFill(false);
    renderView(view.get(), 1);
    Layer* layer = view->mainLayer();
    EXPECT_EQ(layer->shadowOpacity(), 0);
    EXPECT_EQ(layer->shadowRadius(), 0);
    EXPECT_EQ(layer->shadowOffset(), (Size{0, 0}));
    EXPECT_FALSE(layer->shadowColor());
    EXPECT_FALSE(layer->backgroundColor());
}

TEST(BackgroundView, SettersAskForARefreshOnlyWhenTheValueChanges)
{
    Application::shared();
    auto view = adopt(new BackgroundView({0, 0, 40, 40}));
    // Renders first to clear the pending flag, then makes the change. What the flag says
    // afterwards is due to that change alone.
    auto refreshes = [&](const std::function<void()>& change) {
        renderView(view.get(), 1);
        EXPECT_FALSE(view->needsDisplay());
        change();
        return view->needsDisplay();
    };
    EXPECT_FALSE(refreshes([&] { view->setFillColor(Color(1, 1, 1, 1)); })) << "an equal colour, another object";
    EXPECT_TRUE(refreshes([&] { view->setFillColor(Color(1, 1, 0.99, 1)); }));
    // A new view already has a fill, and a stroke width of 1 as the next line shows, so setting
    // these values changes nothing.
    EXPECT_FALSE(refreshes([&] { view->setHasFill(true); }));
    EXPECT_FALSE(refreshes([&] { view->setStrokeWidth(1); }));
    // Not-a-number compares unequal even to itself, so a test for inequality lets it through each
    // time.
    EXPECT_TRUE(refreshes([&] { view->setStrokeWidth(NAN); }));
    EXPECT_TRUE(refreshes([&] { view->setStrokeWidth(NAN); })) << "not-a-number always counts as a change";
    EXPECT_FALSE(refreshes([&] { view->setShadowOffset({0, 0}); }));
    // A difference in one component of the size is enough.
    EXPECT_TRUE(refreshes([&] { view->setShadowOffset({0, 1}); }));
    EXPECT_TRUE(refreshes([&] { view->setContentInset({}); })) << "the inset always refreshes";

    // The inset also invalidates the intrinsic size: the superview lays out again.
    auto parent = adopt(new View({0, 0, 100, 100}));
    parent->addSubview(view.get());
    // Clears the parent's layout flag; otherwise it could still be set from adding the subview,
    // and the check after the inset would prove nothing.
    parent->layoutSubtreeIfNeeded();
    view->setContentInset({1, 1, 1, 1});
    EXPECT_TRUE(parent->needsLayout());
    EXPECT_EQ(view->alignmentRectInsets(), (EdgeInsets{1, 1, 1, 1}));
}

TEST(BackgroundView, FixedAnswersAndPropertiesByName)
{
    Application::shared();
    auto view = adopt(new BackgroundView());
    // The view ignores both of these setters: it stays non-opaque and keeps its layer.
    view->setOpaque(true);
    EXPECT_FALSE(view->isOpaque());
    view->setWantsLayer(false);
    EXPECT_TRUE(view->wantsLayer());
    EXPECT_TRUE(view->isFlipped());
    // Numbers, colours, sizes and insets can be animated. A switch such as hasFill has no values
    // in between, and the other two names below are not this class's looks.
    for (const char* key : {"contentInset", "fillColor", "strokeColor", "strokeWidth", "cornerRadius", "shadowOffset",
                            "shadowBlurRadius", "shadowColor"})
        EXPECT_TRUE(BackgroundView::animatesKey(key)) << key;
    for (const char* key : {"hasFill", "frame", "alphaValue"})
        EXPECT_FALSE(BackgroundView::animatesKey(key)) << key;

    const auto& names = GenericBackgroundView::appearancePropertyNames();
    EXPECT_EQ(names.size(), 11u);
    // Each listed name must be readable, so a name added to the list without a matching getter
    // fails here.
    for (auto name : names)
        EXPECT_TRUE(view->appearanceValue(name)) << name;
    EXPECT_TRUE(view->setAppearanceValue("cornerRadius", 6.0));
    EXPECT_EQ(view->cornerRadius(), 6);
    EXPECT_TRUE(view->setAppearanceValue("hasShadow", true));
    EXPECT_TRUE(view->hasShadow());
    EXPECT_TRUE(view->setAppearanceValue("contentInset", EdgeInsets{1, 2, 3, 4}));
    // Reading back by the exact type also checks the kind stored: std::get throws if the value
    // holds another one.
    EXPECT_EQ(std::get<EdgeInsets>(*view->appearanceValue("contentInset")), (EdgeInsets{1, 2, 3, 4}));
    // A truth value is not converted to a number; the setter refuses it and reports false.
    EXPECT_FALSE(view->setAppearanceValue("cornerRadius", true)) << "a value of the wrong kind";
    // A real property of the view, but not one of its looks, so it can be neither set nor read
    // this way.
    EXPECT_FALSE(view->setAppearanceValue("frame", 1.0));
    EXPECT_FALSE(view->appearanceValue("frame"));
}

TEST(BackgroundView, AGenericBackgroundWithoutALayerShowsNothing)
{
    Application::shared();
    // Unlike BackgroundView, the generic class does not ask for a layer itself, and its fill is
    // shown through the layer. The colour set now is kept and appears once a layer is wanted.
    auto view = adopt(new GenericBackgroundView({0, 0, 20, 20}));
    view->setFillColor(Color(1, 0, 0, 1));
    QImage image = renderView(view.get(), 1);
    EXPECT_TRUE(pixelIs(image, 10, 10, Qt::transparent));
    view->setWantsLayer(true);
    image = renderView(view.get(), 1);
    EXPECT_TRUE(pixelIs(image, 10, 10, Qt::red));
}

TEST(GenericView, HooksTellOfPlacementAndRemoval)
{
    Application::shared();
    // Records the hooks in order, so that the test sees which of them run and how often.
    struct Hooked : GenericView {
        void willMoveToSuperview() override { log.push_back("will move"); }
        void willRemoveFromSuperview() override { log.push_back("will remove"); }
        std::vector<std::string> log;
    };
    auto a = adopt(new View()), b = adopt(new View());
    auto view = adopt(new Hooked());
    a->addSubview(view.get());
    // Moving straight to another parent counts as a move only. The removal hook waits for the real
    // removal, which in turn does not report a move, so there are three entries in all.
    b->addSubview(view.get());
    view->removeFromSuperview();
    EXPECT_EQ(view->log, (std::vector<std::string>{"will move", "will move", "will remove"}));
}

TEST(SectionBackgroundView, AFaintBandBetweenTwoSeparatorLines)
{
    Application::shared();
    // The band's colours are translucent, so an opaque base is put under it to give the pixels a
    // known ground.
    auto base = adopt(new BackgroundView({0, 0, 80, 30}));
    base->setFillColor(Color(1, 1, 1, 1));
    auto band = adopt(new SectionBackgroundView({0, 0, 80, 30}));
    base->addSubview(band.get());
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        bool dark = appearance == Appearance::Dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        AppearanceScope scope(appearance);
        // These colours are the same in both appearances, so the ground has to be switched by
        // hand.
        base->setFillColor(dark ? Color(0, 0, 0, 1) : Color(1, 1, 1, 1));
        QImage image = renderView(base.get(), 1);
        QColor ground = dark ? Qt::black : Qt::white;
        QColor faint = over(expected(SectionBackgroundView::fillColor(), appearance), ground);
        // The separators are painted on top of the band, so the line colour is mixed over the
        // faint colour, not over the bare ground.
        QColor line = over(expected(SectionBackgroundView::separatorColor(), appearance), faint);
        // The tolerance of 2 absorbs rounding, because the expected colour is mixed in two steps
        // here and by the renderer there.
        EXPECT_TRUE(pixelIs(image, 40, 15, faint, 2)) << KitTest::describePixel(image, 40, 15);
        EXPECT_TRUE(pixelIs(image, 40, 0, line, 2)) << KitTest::describePixel(image, 40, 0);
        EXPECT_TRUE(pixelIs(image, 40, 29, line, 2)) << KitTest::describePixel(image, 40, 29);
        // Row 1 is already plain band, so the line in row 0 is one pixel high at scale 1.
        EXPECT_TRUE(pixelIs(image, 40, 1, faint, 2));
    }
    EXPECT_TRUE(Color::named("search-separator"));
}

TEST(ClickThroughImageView, APressCanMoveTheWindowAndStillReachesTheChain)
{
    auto window = KitTest::shownWindow();
    auto image = adopt(new ClickThroughImageView({10, 10, 40, 40}));
    EXPECT_TRUE(image->mouseDownCanMoveWindow());
    // A plain image view answers no, so the yes above comes from the subclass.
    EXPECT_FALSE(adopt(new ImageView())->mouseDownCanMoveWindow());
    // Stands in as the superview, the next in line for a press that the image view does not keep.
    struct Catcher : View {
        using View::View;
        void mouseDown(const Event&) override { ++presses; }
        int presses = 0;
    };
    auto catcher = adopt(new Catcher({0, 0, 100, 100}));
    window->contentView()->addSubview(catcher.get());
    catcher->addSubview(image.get());
    KitTest::click(image.get(), {20, 20});
    // Exactly one press: it is neither swallowed nor delivered twice.
    EXPECT_EQ(catcher->presses, 1);
}

TEST(ContainerViewController, ShowsOneChildFillingItsView)
{
    Application::shared();
    auto container = adopt(new ContainerViewController());
    auto first = adopt(new ViewController());
    // Set before either view exists. The child joins the controller at once, but its view is not
    // created until the container's view is asked for.
    container->setContentViewController(first.get());
    EXPECT_EQ(container->childViewControllers().size(), 1u) << "added at once";
    EXPECT_FALSE(first->isViewLoaded()) << "its view waits for the container's";
    // The first request loads the container's view and puts the child's view into it, at zero size
    // for now.
    View* view = container->view();
    EXPECT_EQ(view->frame(), Rect{});
    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(view->subviews()[0].get(), first->view());
    view->setFrameSize({300, 200});
    EXPECT_EQ(first->view()->frame(), (Rect{0, 0, 300, 200})) << "edge to edge, following the size";

    container->setContentViewController(first.get());
    EXPECT_EQ(view->subviews().size(), 1u) << "the same child again changes nothing";

    auto second = adopt(new ViewController());
    // The swap must detach the old child from both trees, that of controllers and that of views.
    // The new view gets the present size of 300 by 200 at once, without waiting for the next
    // resize.
    container->setContentViewController(second.get());
    EXPECT_EQ(first->parentViewController(), nullptr);
    EXPECT_EQ(first->view()->superview(), nullptr);
    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(second->view()->frame(), (Rect{0, 0, 300, 200}));

    // Null is a valid value and leaves the container empty but usable.
    container->setContentViewController(nullptr);
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_TRUE(container->childViewControllers().empty());
    EXPECT_EQ(container->contentViewController(), nullptr);
}
