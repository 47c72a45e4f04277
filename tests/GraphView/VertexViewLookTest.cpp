// The card box's look in each of its five states.
#include "Components/GraphView/GenericGraphVertexView.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Platform/Kit/Application.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using VertexState = GenericGraphVertexView::State;

// A snapshot taken out of the view, so that expected and actual looks compare field by field. Both
// lookOf and the case table fill it by position, so the order of the fields matters.
struct VertexLook {
    double strokeWidth;
    Kit::Color stroke;
    Kit::Color fill;
    bool shadow;
};

VertexLook lookOf(GenericGraphVertexView* view)
{
    return {view->strokeWidth(), view->strokeColor(), view->fillColor(), view->hasShadow()};
}

// Resolves each colour under both appearances, so two colours that agree in light mode but differ
// in dark mode count as different.
bool sameVertexColor(const Kit::Color& a, const Kit::Color& b)
{
    return a.rgba(Kit::Appearance::Light) == b.rgba(Kit::Appearance::Light) &&
           a.rgba(Kit::Appearance::Dark) == b.rgba(Kit::Appearance::Dark);
}

} // namespace

TEST(VertexViewLook, EachStateHasItsOutlineFillAndShadow)
{
    KitTest::startApplication();
    const Kit::Color fill = GraphViewConstants::vertexBackgroundColor();
    const Kit::Color edge = GraphViewConstants::edgeNormalColor();
    struct Case {
        VertexState state;
        VertexLook look;
    };
    // Four states share the fill and the shadow and differ in outline only. The drag source alone
    // fades its fill and drops its shadow, which makes it the state most likely to leave something
    // behind.
    const Case cases[] = {
        {VertexState::normal, {0, GraphViewConstants::normalStrokeColor(), fill, true}},
        {VertexState::selected, {2, GraphViewConstants::selectedStrokeColor(), fill, true}},
        {VertexState::semiselected, {2, GraphViewConstants::semiselectedStrokeColor(), fill, true}},
        {VertexState::linkingTarget, {2, GlobalConstants::linkColor(), fill, true}},
        {VertexState::dragSource, {2, edge.withAlphaComponent(0.45), edge.withAlphaComponent(0.05), false}},
    };
    auto view = ZFoundation::adopt(new GenericGraphVertexView({0, 0, 272, 66}));
    // Every state from every state: nothing of an earlier look stays behind
    // (leaving the dragged look brings the fill and shadow back).
    for (const Case& from : cases)
        for (const Case& to : cases) {
            // Packs the pair into one number for the failure message: state values 1 and 3 would
            // give 13. It stays unambiguous as long as the values are below 10.
            SCOPED_TRACE(int(from.state) * 10 + int(to.state));
            // The starting look has to be applied with its own update before the switch. Without
            // that, the view would still wear the look of the previous pass and the named pair
            // would not be tested.
            view->setState(from.state);
            view->updateAppearance();
            view->setState(to.state);
            view->updateAppearance();
            VertexLook got = lookOf(view.get());
            EXPECT_EQ(got.strokeWidth, to.look.strokeWidth);
            EXPECT_TRUE(sameVertexColor(got.stroke, to.look.stroke));
            EXPECT_TRUE(sameVertexColor(got.fill, to.look.fill));
            EXPECT_EQ(got.shadow, to.look.shadow);
            // Holds for the normal state too: there the outline disappears through its width of 0,
            // not by the stroke being turned off.
            EXPECT_TRUE(view->hasStroke());
            // A second update changes nothing.
            view->updateAppearance();
            EXPECT_TRUE(sameVertexColor(lookOf(view.get()).stroke, to.look.stroke));
            EXPECT_TRUE(sameVertexColor(lookOf(view.get()).fill, to.look.fill));
        }
}

TEST(VertexViewLook, SettingTheStateAloneChangesNoLook)
{
    KitTest::startApplication();
    auto view = ZFoundation::adopt(new GenericGraphVertexView({0, 0, 272, 66}));
    // The drag source is the state that would change both values checked here, so a shadow still
    // present and a width still 0 show that the look waits for updateAppearance.
    view->setState(VertexState::dragSource);
    EXPECT_TRUE(view->hasShadow());
    EXPECT_EQ(view->strokeWidth(), 0);
}
