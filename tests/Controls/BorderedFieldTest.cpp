#include "Controls/BorderedField/BorderedField.h"
#include "Controls/BorderedField/OverflowColors.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace Kit;
using KitTest::adopt;

namespace {

// A field whose overflow a test can switch, as the text views do.
class Field : public BorderedField {
public:
    using BorderedField::BorderedField;
    void setOverflow(bool overflow) { setIsSizeOverflow(overflow); }
};

QColor qColor(const Color& color)
{
    return color.qColor();
}

bool withinTolerance(QColor a, QColor b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

class BorderedFieldDrawing : public ::testing::Test {
protected:
    void SetUp() override { KitTest::startApplication(); }
    KitTest::ObjPtr<Field> field = adopt(new Field({0, 0, 100, 40}));
    QImage draw() { return renderView(field.get(), 1); }
};

} // namespace

TEST_F(BorderedFieldDrawing, ANewFieldIsAFilledGreyRoundedBoxWithAnInnerLine)
{
    QImage image = draw();
    EXPECT_TRUE(withinTolerance(image.pixelColor(50, 20), qColor(field->_fillColor())));
    // The top edge: the outer half of the grey border over the faint inner line, darker than the fill.
    QColor edge = image.pixelColor(50, 0);
    EXPECT_LT(edge.lightness(), image.pixelColor(50, 20).lightness() - 20);
    EXPECT_EQ(edge.alpha(), 255);
    // Both bands lie in that first row: the next is fill again.
    EXPECT_TRUE(withinTolerance(image.pixelColor(50, 1), qColor(field->_fillColor())));
    // Radius 2: the very corner is left out.
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 200);
}

TEST_F(BorderedFieldDrawing, OverflowTurnsFillAndBorderRedAndKeepsTheOwnColours)
{
    Color fill = field->_fillColor();
    field->setOverflow(true);
    QImage image = draw();
    EXPECT_TRUE(withinTolerance(image.pixelColor(50, 20), qColor(overflowFillColor())));
    QColor edge = image.pixelColor(50, 0);
    EXPECT_GT(edge.red(), edge.green() + 60);
    field->setOverflow(false);
    EXPECT_TRUE(withinTolerance(draw().pixelColor(50, 20), qColor(fill)));
    EXPECT_EQ(field->_fillColor().rgba(), fill.rgba());
}

TEST_F(BorderedFieldDrawing, FillAndStrokeCanEachBeLeftOut)
{
    field->setHasFill(false);
    QImage image = draw();
    EXPECT_EQ(image.pixelColor(50, 20).alpha(), 0);
    // Unclipped, the inner line and the border straddle the edge: the inside
    // half of each shows in the first row, nothing below it.
    EXPECT_GT(image.pixelColor(50, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(50, 1).alpha(), 0);

    field->setHasFill(true);
    field->setHasStroke(false);
    image = draw();
    EXPECT_TRUE(withinTolerance(image.pixelColor(50, 0), qColor(field->_fillColor())));
}

TEST_F(BorderedFieldDrawing, CornerRadiiAreClampedToHalfTheShorterSide)
{
    field->set_cornerRadius(1000);
    QImage image = draw();
    // Round corners of radius 20: (6, 6) lies inside the quarter circle, (2, 2) outside.
    EXPECT_EQ(image.pixelColor(6, 6).alpha(), 255);
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(image.pixelColor(50, 20).alpha(), 255);

    field->set_cornerRadius(0);
    EXPECT_EQ(draw().pixelColor(0, 0).alpha(), 255);
}

TEST_F(BorderedFieldDrawing, SettersRedrawOrAskForANewSizeAsTheyShould)
{
    int sizeRequests = 0;
    field->setIntrinsicSizeObserver([&](BorderedField*) { ++sizeRequests; });
    field->set_minHeight(30);
    EXPECT_EQ(sizeRequests, 1);
    field->set_inset(4);
    EXPECT_EQ(sizeRequests, 2);
    field->set_borderColor(Color(0, 0, 1, 1));
    EXPECT_EQ(sizeRequests, 2);
    EXPECT_EQ(field->_inset(), 4);
    EXPECT_EQ(field->_minHeight(), 30);
}
