// The card view's hover shape (rounded box and the plus button's circle)
// and a link dragged over it.
#include "Components/GraphView/GraphVertexView.h"
#include "Platform/Core/PasteboardItem.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LinkDropRecorder : public GraphVertexViewDelegate {
public:
    bool accepts = true;
    std::vector<std::string> calls;
    bool canAcceptLink(const Platform::PasteboardReading&) override
    {
        calls.push_back("can accept");
        return accepts;
    }
    bool acceptLink(const Platform::PasteboardReading&) override
    {
        calls.push_back("accept");
        return accepts;
    }
    void mouseDidEnter() override { calls.push_back("enter"); }
    void mouseDidExit() override { calls.push_back("exit"); }
};

class NoDragData : public Platform::PasteboardReading {
public:
    std::optional<std::string> dataForType(std::string_view) const override { return std::nullopt; }
};

ZFoundation::ObjPtr<GraphVertexView> hoverTestCard()
{
    // A 260 x 49 card box inside insets 4, 6, 13, 6; corner radius 6.
    auto card = ZFoundation::adopt(new GraphVertexView({0, 0, 272, 66}));
    card->setContentInset({4, 6, 13, 6});
    card->setCornerRadius(6);
    card->setHoverCircle({232, 18, 22, 22});
    return card;
}

} // namespace

TEST(VertexViewHover, TheRoundedBoxAndThePlusCircleCountAsInside)
{
    KitTest::startApplication();
    auto card = hoverTestCard();
    struct Case {
        Kit::Point point;
        bool inside;
    };
    const Case cases[] = {
        {{136, 30}, true},  // middle
        {{7, 30}, true},    // just inside the left edge
        {{5, 30}, false},   // in the inset
        {{136, 60}, false}, // in the shadow margin below
        {{7, 5}, false},    // the cut top-left corner
        {{12, 10}, true},   // inside the corner's curve
        {{243, 29}, true},  // the plus circle's centre
        {{268, 30}, false}, // right inset
    };
    for (const Case& c : cases)
        EXPECT_EQ(card->isHoverPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST(VertexViewHover, ALinkDragShowsTheTargetLookOnlyWhenAcceptedAndEndsNormal)
{
    KitTest::startApplication();
    auto card = hoverTestCard();
    LinkDropRecorder delegate;
    card->setDelegate(&delegate);
    NoDragData drag;

    delegate.accepts = false;
    EXPECT_FALSE(card->linkDragEntered(drag));
    EXPECT_EQ(card->state(), GenericGraphVertexView::State::normal);

    delegate.accepts = true;
    EXPECT_TRUE(card->linkDragEntered(drag));
    EXPECT_EQ(card->state(), GenericGraphVertexView::State::linkingTarget);
    EXPECT_EQ(card->strokeWidth(), 2);
    card->linkDragExited();
    EXPECT_EQ(card->state(), GenericGraphVertexView::State::normal);
    EXPECT_EQ(card->strokeWidth(), 0);

    card->linkDragEntered(drag);
    EXPECT_TRUE(card->performLinkDrop(drag));
    EXPECT_EQ(card->state(), GenericGraphVertexView::State::normal);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"can accept", "can accept", "can accept", "accept"}));

    // A selected card stays selected when a drag leaves it.
    card->setState(GenericGraphVertexView::State::selected);
    card->updateAppearance();
    card->linkDragExited();
    EXPECT_EQ(card->state(), GenericGraphVertexView::State::selected);
    card->setDelegate(nullptr);
}
