/*
 * Checks the coordinate arithmetic of views, windows and screens. A small tree that mixes flipped
 * and unflipped views, one of them with shifted bounds, is converted to the window and back, and
 * the results are compared with numbers worked out by hand. Passing nullptr as the other view
 * stands for the window's coordinates, whose origin is at the bottom left. The last tests cover
 * clipping by ancestors and the plain rectangle operations.
 */
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Has its origin at the top left with y growing downward, the opposite of the window.
class FlippedView : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// Compares with a small tolerance, so that rounding on the way through several views does not fail
// a test.
void expectPoint(Point actual, Point expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

void expectRect(const Rect& actual, const Rect& expected)
{
    expectPoint(actual.origin, expected.origin);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// Content (unflipped, 300x200) holds A (unflipped) and B (flipped, bounds
// shifted by (5,7)); B holds C (unflipped), A holds D (flipped).
struct Tree {
    ObjPtr<Window> window = KitTest::shownWindow({100, 100, 300, 200});
    ObjPtr<View> a = adopt(new View({10, 20, 100, 80}));
    ObjPtr<View> b = adopt<View>(new FlippedView({150, 10, 120, 150}));
    ObjPtr<View> c = adopt(new View({10, 20, 40, 30}));
    ObjPtr<View> d = adopt<View>(new FlippedView({30, 10, 20, 20}));
    // The shift of B's bounds moves what B shows, not B itself: its frame in the window stays the
    // same.
    Tree()
    {
        window->contentView()->addSubview(a.get());
        window->contentView()->addSubview(b.get());
        b->setBoundsOrigin({5, 7});
        b->addSubview(c.get());
        a->addSubview(d.get());
    }
};

} // namespace

TEST(Geometry, PointsConvertBetweenFlippedAndUnflippedViewsAndTheWindow)
{
    Tree t;
    // Each point is listed in its view and in the window. For C's origin: its bottom edge is at y
    // 20 + 30 = 50 in B, which is 50 - 7 = 43 below B's top at window y 160, so 117; x is 150 + 10
    // - 5 = 155.
    struct Case {
        const char* name;
        View* view;
        Point inView;
        Point inWindow;
    } cases[] = {
        {"unflipped origin", t.a.get(), {0, 0}, {10, 20}},
        {"unflipped inside", t.a.get(), {5, 5}, {15, 25}},
        {"flipped bounds origin is its top left", t.b.get(), {5, 7}, {150, 160}},
        {"flipped point", t.b.get(), {15, 17}, {160, 150}},
        {"unflipped in flipped", t.c.get(), {0, 0}, {155, 117}},
        {"unflipped in flipped, inside", t.c.get(), {4, 6}, {159, 123}},
        {"flipped in unflipped", t.d.get(), {0, 0}, {40, 50}},
        {"flipped in unflipped, inside", t.d.get(), {2, 3}, {42, 47}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPoint(c.view->convertPointToView(c.inView, nullptr), c.inWindow);
        expectPoint(c.view->convertPointFromView(c.inWindow, nullptr), c.inView);
        // Between two views, through the window and back.
        for (View* other : {t.a.get(), t.b.get(), t.c.get(), t.d.get()}) {
            // The list includes the view itself, so converting to the same view is covered too.
            Point there = c.view->convertPointToView(c.inView, other);
            expectPoint(other->convertPointToView(there, nullptr), c.inWindow);
            expectPoint(c.view->convertPointFromView(there, other), c.inView);
        }
    }
}

TEST(Geometry, RectanglesConvertToNormalisedRectangles)
{
    Tree t;
    expectRect(t.c->convertRectToView({0, 0, 4, 6}, nullptr), {155, 117, 4, 6});
    // A flipped rectangle's origin is its top left, the result's is its bottom left. B's top is at
    // window y 160, so a height of 10 puts the origin at 150.
    expectRect(t.b->convertRectToView({5, 7, 10, 10}, nullptr), {150, 150, 10, 10});
    expectRect(t.d->convertRectToView({0, 0, 20, 20}, t.a.get()), {30, 10, 20, 20});
    expectRect(t.c->convertRectFromView({155, 117, 4, 6}, nullptr), {0, 0, 4, 6});
}

TEST(Geometry, WindowAndScreenCoordinatesHaveTheirOriginAtTheBottomLeft)
{
    Tree t;
    expectRect(t.window->frame(), {100, 100, 300, 200});
    expectPoint(t.window->convertPointToScreen({0, 0}), {100, 100});
    expectPoint(t.window->convertPointToScreen({10, 20}), {110, 120});
    expectPoint(t.window->convertPointFromScreen({110, 120}), {10, 20});
    expectRect(t.window->convertRectToScreen({10, 20, 5, 5}), {110, 120, 5, 5});
    // A frame change moves the content, which keeps its own origin.
    t.window->setFrame({50, 60, 320, 210});
    expectRect(t.window->frame(), {50, 60, 320, 210});
    expectRect(t.window->contentView()->frame(), {0, 0, 320, 210});
    expectPoint(t.window->convertPointToScreen({10, 20}), {60, 80});
}

TEST(Geometry, VisibleRectIsWhatNoAncestorOrWindowEdgeClipsAway)
{
    Tree t;
    auto e = adopt(new View({80, 60, 50, 50}));
    t.a->addSubview(e.get());
    // F is unflipped inside a flipped view, so its visible part is converted to B's coordinates
    // before it is compared.
    auto f = adopt(new View({0, 0, 30, 30}));
    t.b->addSubview(f.get());
    auto g = adopt(new View({280, 190, 50, 50}));
    t.window->contentView()->addSubview(g.get());

    expectRect(t.a->visibleRect(), t.a->bounds());
    // E reaches from (80, 60) to (130, 110) in A, which ends at (100, 80), so 20 by 20 of it is
    // left.
    expectRect(e->visibleRect(), {0, 0, 20, 20});
    // B's shifted bounds hide the part of F left of x 5 and above y 7.
    expectRect(f->convertRectToView(f->visibleRect(), t.b.get()), {5, 7, 25, 23});
    expectRect(g->visibleRect(), {0, 0, 20, 10});
    t.a->setHidden(true);
    EXPECT_TRUE(e->visibleRect().isEmpty());
}

TEST(Geometry, RectangleOperations)
{
    Rect r{0, 0, 10, 10};
    EXPECT_EQ(r.intersection({5, 5, 10, 10}), Rect(5, 5, 5, 5));
    EXPECT_TRUE(r.intersection({10, 0, 5, 5}).isEmpty());
    EXPECT_EQ(r.unionWith({20, 20, 1, 1}), Rect(0, 0, 21, 21));
    // Grows outward to whole numbers: the edges 0.5 and 1.5 become 0 and 2, and so do 0.25 and
    // 1.25.
    EXPECT_EQ(Rect(0.5, 0.25, 1, 1).integral(), Rect(0, 0, 2, 2));
    EXPECT_FALSE(rectsIntersect(r, {10, 0, 5, 5})); // touching edges
    EXPECT_FALSE(rectsIntersect(r, {}));
    // The mouse test keeps the edge on the side where y starts.
    EXPECT_TRUE(mouseInRect({5, 10}, r, false));
    // The last argument says whether y is flipped. Unflipped, the edge at y 10 counts as inside
    // and the one at 0 does not; flipped, it is the other way round. So a point on the border of
    // two stacked rectangles belongs to one of them.
    EXPECT_FALSE(mouseInRect({5, 0}, r, false));
    EXPECT_TRUE(mouseInRect({5, 0}, r, true));
    EXPECT_FALSE(mouseInRect({5, 10}, r, true));
    EXPECT_FALSE(mouseInRect({10, 5}, r, true));
}
