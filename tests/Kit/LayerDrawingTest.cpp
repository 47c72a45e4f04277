// Layers, opacity and transforms as the window and renderView draw them.
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;
using KitTest::pixelIs;

namespace {

// A flipped view that fills its bounds, or sets its layer up in updateLayer.
class FillView : public View {
public:
    FillView(const Rect& frame, Color color) : View(frame), _color(color) {}
    bool isFlipped() const override { return true; }
    bool wantsUpdateLayer() const override { return usesUpdateLayer; }
    // Runs only once the view has a layer: with usesUpdateLayer set but no layer, the view goes
    // through drawRect, so layer() is used here without a null check.
    void updateLayer() override
    {
        ++layerUpdates;
        layer()->setBackgroundColor(_color);
    }
    void drawRect(GraphicsContext& context, const Rect&) override
    {
        ++draws;
        context.setFillColor(_color);
        // Fills the whole bounds and not just the rectangle passed in, so the colour of any pixel
        // inside the view does not depend on what was marked for redrawing.
        context.fillRect(bounds());
    }
    bool usesUpdateLayer = false;
    int layerUpdates = 0;
    int draws = 0;

private:
    Color _color;
};

} // namespace

TEST(LayerDrawing, FillBorderCornersAndShadowOfALayer)
{
    Application::shared();
    // The view's own fill is fully transparent, so every opaque pixel in the image comes from the
    // box layer.
    auto view = adopt(new FillView({0, 0, 60, 60}, Color(0, 0, 0, 0)));
    view->setWantsLayer(true);
    auto box = adopt(new Layer());
    box->setFrame({10, 10, 40, 40});
    box->setBackgroundColor(Color(1, 0, 0, 1));
    box->setBorderColor(Color(0, 0, 1, 1));
    box->setBorderWidth(3);
    box->setCornerRadius(10);
    view->layer()->addSublayer(box.get());
    // At scale 1 image pixels are view units. The box covers 10 to 50 both ways, so its 3-wide
    // border covers rows 10 to 13 at the top and (30, 11) is blue. The corner's arc is centred on
    // (20, 20) with radius 10; the middle of pixel (11, 11) is about 12 away from it and so is cut
    // off.
    QImage image = renderView(view.get(), 1);
    EXPECT_TRUE(pixelIs(image, 30, 30, Qt::red)) << KitTest::describePixel(image, 30, 30);
    EXPECT_TRUE(pixelIs(image, 30, 11, Qt::blue)) << "the border lies inside the edge";
    EXPECT_TRUE(pixelIs(image, 11, 11, Qt::transparent)) << "the corner is cut";
    EXPECT_TRUE(pixelIs(image, 5, 5, Qt::transparent));

    box->setShadowOpacity(1);
    box->setShadowColor(Color(0, 1, 0, 1));
    box->setShadowOffset({0, 6});
    // With no blur the shadow is the box's shape moved down by 6, with a sharp edge: it ends at 56
    // where the box ends at 50, so row 53 shows shadow alone.
    box->setShadowRadius(0);
    box->setBorderWidth(0);
    image = renderView(view.get(), 1);
    EXPECT_TRUE(pixelIs(image, 30, 53, Qt::green)) << "the shadow shows below, offset in view coordinates: "
                                                   << KitTest::describePixel(image, 30, 53);
    EXPECT_TRUE(pixelIs(image, 30, 30, Qt::red)) << "under the fill";
    box->setShadowRadius(4);
    image = renderView(view.get(), 1);
    // Row 57 lies just past the sharp shadow's edge at 56, so only blur can put colour there, and
    // it must be partial.
    QColor soft = image.pixelColor(30, 57);
    EXPECT_GT(soft.alpha(), 0) << "blur spreads the shadow";
    EXPECT_LT(soft.alpha(), 255);

    // Sublayers follow their autoresizing masks when the layer is resized.
    box->setAutoresizingMask(AutoresizingMask::WidthSizable | AutoresizingMask::MaxYMargin);
    // The view grows by 40 in width only. The box's width is its one flexible part across, so it
    // takes all 40 and goes from 40 to 80, while x, y and height stay.
    view->setFrameSize({100, 60});
    view->layer();
    EXPECT_EQ(box->frame(), (Rect{10, 10, 80, 40}));
}

TEST(LayerDrawing, UpdateLayerRunsInsteadOfDrawRectAndOnlyWhenTheViewNeedsDisplay)
{
    Application::shared();
    auto view = adopt(new FillView({0, 0, 20, 20}, Color(0, 0, 1, 1)));
    view->usesUpdateLayer = true;
    QImage image = renderView(view.get(), 1);
    EXPECT_EQ(view->layerUpdates, 0) << "without a layer the view draws as usual";
    EXPECT_EQ(view->draws, 1);

    view->setWantsLayer(true);
    // Switching the layer on must itself mark the view, otherwise updateLayer would not run in the
    // next rendering and the layer would have no colour.
    EXPECT_TRUE(view->needsDisplay());
    image = renderView(view.get(), 1);
    EXPECT_EQ(view->layerUpdates, 1);
    EXPECT_FALSE(view->needsDisplay());
    EXPECT_TRUE(pixelIs(image, 10, 10, Qt::blue));
    renderView(view.get(), 1);
    EXPECT_EQ(view->layerUpdates, 1) << "the layer keeps its look between updates";
    view->setNeedsDisplay();
    renderView(view.get(), 1);
    EXPECT_EQ(view->layerUpdates, 2);
    // Still the one drawRect from before the layer was switched on; none of the three later
    // renderings added to it.
    EXPECT_EQ(view->draws, 1);
}

TEST(LayerDrawing, AlphaDrawsAViewAndItsSubviewsAsOneGroup)
{
    Application::shared();
    auto root = adopt(new FillView({0, 0, 40, 40}, Color(1, 1, 1, 1)));
    auto group = adopt(new FillView({0, 0, 20, 20}, Color(1, 0, 0, 1)));
    auto child = adopt(new FillView({0, 0, 10, 10}, Color(0, 0, 1, 1)));
    root->addSubview(group.get());
    group->addSubview(child.get());
    group->setAlphaValue(0.5);
    // Blending each view by itself would put half red over white, (255, 127, 127), and then half
    // blue over that, about (127, 63, 191). Blending the finished group once gives (127, 127, 255)
    // at the child.
    QImage image = renderView(root.get(), 1);
    // The child covers the red: blue at half over white, no red showing through.
    EXPECT_TRUE(pixelIs(image, 5, 5, QColor(127, 127, 255), 3)) << KitTest::describePixel(image, 5, 5);
    EXPECT_TRUE(pixelIs(image, 15, 15, QColor(255, 127, 127), 3)) << KitTest::describePixel(image, 15, 15);
    EXPECT_TRUE(pixelIs(image, 30, 30, Qt::white));
    group->setAlphaValue(0);
    image = renderView(root.get(), 1);
    EXPECT_TRUE(pixelIs(image, 5, 5, Qt::white));
    // The count is still the one from the first rendering, so alpha 0 skips the subviews too, not
    // just the group's own drawing.
    EXPECT_EQ(child->draws, 1) << "a fully transparent view is not drawn";
    group->setAlphaValue(7);
    EXPECT_EQ(group->alphaValue(), 1) << "clamped";
}

TEST(LayerDrawing, TransformsTurnTheDrawingAboutTheCentre)
{
    Application::shared();
    auto root = adopt(new FillView({0, 0, 60, 60}, Color(1, 1, 1, 1)));
    auto bar = adopt(new FillView({10, 25, 40, 10}, Color(1, 0, 0, 1)));
    root->addSubview(bar.get());
    QImage image = renderView(root.get(), 1);
    EXPECT_TRUE(pixelIs(image, 15, 30, Qt::red));
    // The bar covers x 10 to 50 and y 25 to 35, with its centre at (30, 30). Halving the width
    // about that centre leaves x 20 to 40, so 15 turns white; doubling it below gives -10 to 70,
    // so 55 turns red, while the rows stay 25 to 35 and row 20 stays white.
    bar->setTransform(AffineTransform::scale(0.5, 1));
    image = renderView(root.get(), 1);
    EXPECT_TRUE(pixelIs(image, 15, 30, Qt::white)) << "scaled toward the centre";
    EXPECT_TRUE(pixelIs(image, 30, 30, Qt::red));
    bar->setTransform(AffineTransform::scale(2, 1));
    image = renderView(root.get(), 1);
    EXPECT_TRUE(pixelIs(image, 55, 30, Qt::red)) << "the transformed drawing may leave the frame";
    EXPECT_TRUE(pixelIs(image, 30, 20, Qt::white));
    EXPECT_EQ(root->hitTest({15, 30}), bar.get()) << "hit testing ignores the transform";
}

TEST(LayerDrawing, TheWindowDrawsLayersOpacityAndTransformsToo)
{
    auto window = KitTest::shownWindow({100, 100, 60, 40});
    auto view = adopt(new FillView({10, 10, 20, 10}, Color(0, 0, 1, 1)));
    view->usesUpdateLayer = true;
    view->setWantsLayer(true);
    view->setAlphaValue(0.5);
    window->contentView()->addSubview(view.get());
    QImage image = window->host()->grab().toImage();
    // The view's y runs from 10 to 20 counted from the bottom of the 40-high window, which is rows
    // 20 to 30 from the top of the grabbed image, so (15, 25) is inside it.
    QColor c = image.pixelColor(15, 25);
    // Only the difference of the channels is tested, since the window's background shows through.
    // Half blue over any grey leaves blue about 127 above red, well past the margin of 60.
    EXPECT_GT(c.blue(), c.red() + 60) << KitTest::describePixel(image, 15, 25);
    // At least one, because the window may draw more than once before and during the grab.
    EXPECT_GE(view->layerUpdates, 1);
}

// A kept shadow is drawn again only while nothing it depends on changed:
// moved by whole pixels it matches a fresh layer's, and a change of colour,
// blur, size or a half-pixel move draws it anew.
TEST(LayerDrawing, AReusedShadowMatchesAFreshOne)
{
    Application::shared();
    // Renders one box with a shadow in a new view and returns the image along with the layer, so
    // that a later call can pass the same layer in again. All properties are set anew on each
    // call, so a reused and a fresh layer differ only in what the reused one has kept.
    auto shadowScene = [](Rect frame, Color shadow, double radius, Layer* reuse) {
        auto view = adopt(new FillView({0, 0, 90, 90}, Color(0, 0, 0, 0)));
        view->setWantsLayer(true);
        // A reused layer still belongs to the caller, so it is wrapped in another reference; only
        // the newly created one is adopted.
        ObjPtr<Layer> box = reuse ? ObjPtr<Layer>(reuse) : adopt(new Layer());
        box->setFrame(frame);
        box->setBackgroundColor(Color(1, 1, 1, 1));
        box->setCornerRadius(6);
        box->setShadowOpacity(1);
        box->setShadowColor(shadow);
        box->setShadowOffset({0, 2});
        box->setShadowRadius(radius);
        view->layer()->addSublayer(box.get());
        QImage image = renderView(view.get(), 1);
        // Takes the layer out of this call's view, which goes away on return, so that it can be
        // added to the next one.
        box->removeFromSuperlayer();
        return std::make_pair(image, box);
    };
    const Color dark(0, 0, 0, 0.5), green(0, 0.6, 0, 1);
    // This call gives the kept layer its first shadow, at (10, 10), which the first case below
    // then moves by (20, 30).
    auto [first, kept] = shadowScene({10, 10, 40, 30}, dark, 4, nullptr);
    struct Case {
        const char* what;
        Rect frame;
        Color shadow;
        double radius;
    };
    // The order matters: the kept layer carries over from case to case, and each entry changes one
    // thing against the entry before it, so a failure names the change that was missed.
    const Case cases[] = {
        {"moved by whole pixels", {30, 40, 40, 30}, dark, 4},
        {"another colour", {30, 40, 40, 30}, green, 4},
        {"another blur", {30, 40, 40, 30}, green, 8},
        {"another size", {30, 40, 50, 30}, green, 8},
        {"moved by half a pixel", {30.5, 40.5, 50, 30}, green, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage reused = shadowScene(c.frame, c.shadow, c.radius, kept.get()).first;
        QImage fresh = shadowScene(c.frame, c.shadow, c.radius, nullptr).first;
        // Compared without tolerance: a shadow moved by half a pixel instead of drawn again would
        // already differ.
        EXPECT_TRUE(reused == fresh);
    }
}
