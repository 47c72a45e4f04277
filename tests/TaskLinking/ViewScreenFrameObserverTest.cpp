// The screen-frame observer: one call per move of the view on screen,
// whichever ancestor moved it; calls on hiding; none without a window, for
// changes that leave the view where it was, or once the observer is gone.
#include "Components/Utilities/ViewScreenFrameObserver.h"
#include "Platform/Kit/Layer.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

struct ObservedTree {
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 400, 300});
    ObjPtr<Kit::View> outer = adopt(new Kit::View({10, 10, 300, 200}));
    ObjPtr<Kit::View> inner = adopt(new Kit::View({20, 20, 200, 150}));
    ObjPtr<Kit::View> target = adopt(new Kit::View({5, 5, 50, 20}));
    int calls = 0;
    ObjPtr<ViewScreenFrameObserver> observer;

    ObservedTree()
    {
        window->contentView()->addSubview(outer.get());
        outer->addSubview(inner.get());
        inner->addSubview(target.get());
        observer = adopt(new ViewScreenFrameObserver(target.get(), [this] { ++calls; }));
    }
};

} // namespace

TEST(ViewScreenFrameObserver, EachMoveOfAnAncestorCallsOnceAndRecordsTheNewRectangle)
{
    ObservedTree tree;
    EXPECT_EQ(tree.calls, 0);
    Kit::Rect before = tree.observer->screenFrame();
    EXPECT_EQ(before, ViewScreenFrameObserver::screenRect(tree.target.get()));

    tree.outer->setFrameOrigin({30, 10}); // an ancestor's frame
    EXPECT_EQ(tree.calls, 1);
    EXPECT_EQ(tree.observer->screenFrame(), before.offsetBy(20, 0));

    tree.inner->setBoundsOrigin({0, 15}); // scrolling: an ancestor's bounds
    EXPECT_EQ(tree.calls, 2);
    tree.target->setFrameOrigin({5, 40}); // the view's own frame
    EXPECT_EQ(tree.calls, 3);

    // Changes that leave the view's rectangle as it is call nothing.
    tree.outer->setFrameSize({320, 200});
    tree.inner->setBoundsOrigin({0, 15});
    EXPECT_EQ(tree.calls, 3);

    // A resize of the window moves what hangs from the content's top.
    tree.target->setAutoresizingMask(Kit::AutoresizingMask::MinYMargin);
    tree.inner->setAutoresizingMask(Kit::AutoresizingMask::MinYMargin);
    tree.outer->setAutoresizingMask(Kit::AutoresizingMask::MinYMargin);
    tree.window->contentView()->setFrameSize({400, 360});
    EXPECT_EQ(tree.calls, 4);
}

TEST(ViewScreenFrameObserver, HidingCallsAndShowingCallsOnlyWhileStillHidden)
{
    ObservedTree tree;
    tree.inner->setHidden(true);
    EXPECT_EQ(tree.calls, 1);
    tree.inner->setHidden(false);
    EXPECT_EQ(tree.calls, 1);

    tree.outer->setHidden(true);
    tree.inner->setHidden(true);
    EXPECT_EQ(tree.calls, 2 + 1);
    tree.inner->setHidden(false); // the outer view still hides it
    EXPECT_EQ(tree.calls, 4);
    Kit::Rect recorded = tree.observer->screenFrame();
    tree.target->setHidden(true);
    EXPECT_EQ(tree.calls, 5);
    EXPECT_EQ(tree.observer->screenFrame(), recorded);
}

TEST(ViewScreenFrameObserver, NothingWithoutAWindowOrAfterTheObserverIsGone)
{
    ObservedTree tree;
    tree.outer->removeFromSuperview();
    tree.outer->setFrameOrigin({50, 50});
    tree.inner->setBoundsOrigin({3, 3});
    EXPECT_EQ(tree.calls, 0);

    tree.window->contentView()->addSubview(tree.outer.get());
    tree.outer->setFrameOrigin({60, 50});
    EXPECT_EQ(tree.calls, 1);

    tree.observer = nullptr;
    tree.outer->setFrameOrigin({70, 50});
    tree.inner->setHidden(true);
    EXPECT_EQ(tree.calls, 1);
}

TEST(ViewScreenFrameObserver, AHandlerMayDropItsOwnObserver)
{
    ObservedTree tree;
    int calls = 0;
    tree.observer = adopt(new ViewScreenFrameObserver(tree.target.get(), [&] {
        ++calls;
        tree.observer = nullptr;
    }));
    tree.outer->setFrameOrigin({40, 40});
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(tree.observer);
    tree.outer->setFrameOrigin({45, 40});
    EXPECT_EQ(calls, 1);
}
