// The linking knob in its states (enlarged) and the tooltip bubble over a
// knob with its illustration halfway and at its end, in light and dark, into
// build/pictures/linking-outlet-light.png and -dark.png. Checks the ring's
// colours, that a target knob draws nothing, and that the link colour
// reaches the right mock task only at the end.
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/LinkerOutletView/LinkerOutletTooltip.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Controls/LinkerOutletView/LinkerOutletViewConstants.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"
#include "support/VirtualTimeSupport.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;

class LinkingOutletPicture : public ::testing::TestWithParam<Kit::Appearance> {};

} // namespace

TEST_P(LinkingOutletPicture, KnobStatesAndTheTooltip)
{
    KitTest::DesktopAppearance appearance(GetParam());
    QuilloryTest::VirtualMainLoop time;
    auto window = KitTest::shownWindow({100, 100, 360, 200});
    auto background = adopt(new BackgroundView({0, 0, 360, 200}));
    background->setFillColor(Kit::Color::named("list-background").value_or(Kit::Color(1, 1, 1)));
    window->contentView()->addSubview(background.get());
    auto knob = adopt(new LinkerOutletView({175, 60, 10, 10}));
    window->contentView()->addSubview(knob.get());

    constexpr int scale = 6;
    QImage sheet(360 + 4 * 10 * scale + 60, 2 * 200 + 20, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QApplication::palette().color(QPalette::Window));
    QPainter painter(&sheet);
    const LinkerOutletViewState states[] = {LinkerOutletViewState::normal, LinkerOutletViewState::over,
                                            LinkerOutletViewState::source, LinkerOutletViewState::target};
    for (int i = 0; i < 4; ++i) {
        auto single = adopt(new LinkerOutletView({0, 0, 10, 10}));
        single->setState(states[i]);
        QImage picture = Kit::renderView(single.get(), scale);
        // The ring's middle on the left edge, 1 point in.
        QColor ring = picture.pixelColor(1 * scale, 5 * scale);
        if (states[i] == LinkerOutletViewState::target)
            EXPECT_EQ(ring.alpha(), 0);
        else
            EXPECT_TRUE(KitTest::pixelIs(picture, 1 * scale, 5 * scale,
                                         (states[i] == LinkerOutletViewState::over
                                              ? LinkerOutletViewConstants::outletHighlightColor()
                                              : LinkerOutletViewConstants::outletStrokeColor())
                                             .qColor(),
                                         16))
                << i << " " << KitTest::describePixel(picture, 1 * scale, 5 * scale);
        EXPECT_EQ(picture.pixelColor(5 * scale, 5 * scale).alpha(), 0) << "the ring is open in the middle";
        painter.drawImage(380 + i * (10 * scale + 10), 20, picture);
    }

    knob->showTooltip();
    time.run(0.3);
    LinkingOutletTooltipView* illustration = LinkerOutletTooltip::tooltipView();
    ASSERT_TRUE(illustration);
    illustration->resetAnimation();
    for (int i = 0; i < 50; ++i)
        illustration->advanceProgress();
    QImage halfway = window->host()->grab().toImage();
    for (int i = 0; i < 60; ++i)
        illustration->advanceProgress();
    QImage end = window->host()->grab().toImage();
    painter.drawImage(0, 0, halfway);
    painter.drawImage(0, 220, end);
    painter.end();

    // The right mock task's border, 10 points in from its left edge, in the
    // window: stroked in the link colour only once the line has reached it.
    LinkingOutletTooltipView::Geometry g = illustration->geometry();
    Kit::Point border = illustration->convertPointToView({g.rightTask.minX() + 12, g.rightTask.minY() + 0.5}, nullptr);
    int bx = int(border.x), by = int(200 - border.y);
    QColor link = Kit::Color::named("link")->qColor();
    EXPECT_FALSE(KitTest::pixelIs(halfway, bx, by, link, 30)) << KitTest::describePixel(halfway, bx, by);
    EXPECT_TRUE(KitTest::pixelIs(end, bx, by, link, 40)) << KitTest::describePixel(end, bx, by);

    QDir().mkpath(QString::fromStdString(QuilloryTest::buildFolder() + "/pictures"));
    EXPECT_TRUE(KitTest::savePicture(sheet, std::string("pictures/linking-outlet-") + KitTest::appearanceName(GetParam())));
    LinkerOutletTooltip::hide(knob.get());
    time.run(5);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, LinkingOutletPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
