// The link line of a drag, from a card's knob to the pointer, rising and
// falling, in light and dark, into build/pictures/link-drag-light.png and
// -dark.png. Checks that the line is drawn in the link colour at its middle
// and that the window stays clear away from the line.
#include "Components/TaskLinkingUI/LinkWindow.h"
#include "Components/TaskLinkingUI/LinkingDragController.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using Kit::Point;
using Kit::Rect;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

class LinkDragPicture : public ::testing::TestWithParam<Kit::Appearance> {};

ObjPtr<BackgroundView> mockCard(const Rect& frame)
{
    auto card = adopt(new BackgroundView(frame));
    card->setFillColor(Kit::Color::named("graph-view-vertex-background-normal").value_or(Kit::Color(1, 1, 1)));
    card->setHasStroke(true);
    card->setStrokeColor(Kit::Color::named("edge-normal").value_or(Kit::Color(0.6, 0.6, 0.6)));
    card->setCornerRadius(6);
    return card;
}

} // namespace

TEST_P(LinkDragPicture, TheLineFromTheKnobToThePointer)
{
    KitTest::DesktopAppearance appearance(GetParam());
    auto window = KitTest::shownWindow({100, 100, 420, 260});
    auto background = adopt(new BackgroundView({0, 0, 420, 260}));
    background->setFillColor(Kit::Color::named("list-background").value_or(Kit::Color(1, 1, 1)));
    window->contentView()->addSubview(background.get());
    std::vector<ObjPtr<Kit::View>> keep;
    const Rect cards[] = {{20, 180, 150, 44}, {250, 30, 150, 44}, {250, 180, 150, 44}};
    for (const Rect& r : cards) {
        auto card = mockCard(r);
        auto knob = adopt(new LinkerOutletView({r.width() - 24, r.height() / 2 - 5, 10, 10}));
        card->addSubview(knob.get());
        window->contentView()->addSubview(card.get());
        keep.push_back(card);
        keep.push_back(knob);
    }
    // Knob centre of the first card, in window coordinates (y up); two pointers.
    Point source{20 + 150 - 19, 180 + 22};
    std::vector<ObjPtr<LinkWindow>> lines;
    for (Point pointer : {Point{262, 60}, Point{262, 228}}) {
        LinkingDragController::WindowFrame f = LinkingDragController::draggingWindowFrame(source, pointer);
        auto line = adopt(new LinkWindow(f.frame));
        auto content = adopt(new LinkContentView());
        content->setDirection(f.direction);
        line->setContentView(content.get());
        line->orderFront(window.get());
        lines.push_back(line);
    }
    QImage image = window->host()->grab().toImage();
    // The falling line's middle: halfway between its ends, on the curve's centre.
    Point middle{(source.x + 262) / 2, (source.y + 60) / 2};
    QColor link = Kit::Color::named("link")->qColor();
    int mx = int(middle.x), my = int(260 - middle.y);
    EXPECT_TRUE(KitTest::pixelIs(image, mx, my, link, 40)) << KitTest::describePixel(image, mx, my);
    QColor clear = Kit::Color::named("list-background")->qColor();
    EXPECT_TRUE(KitTest::pixelIs(image, mx, 260 - 30, clear, 6)) << KitTest::describePixel(image, mx, 260 - 30);
    QDir().mkpath(QString::fromStdString(QuilloryTest::buildFolder() + "/pictures"));
    EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/link-drag-") + KitTest::appearanceName(GetParam())));
    for (auto& line : lines)
        line->orderOut();
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, LinkDragPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
