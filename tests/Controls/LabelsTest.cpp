#include "Controls/Label/ZXLabel.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Foundation/String.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/ViewAccessible.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/KitTestSupport.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

std::u16string valueText(View* view)
{
    ZFoundation::ObjPtr<ZFoundation::Object> value = view->accessibilityValue();
    auto* text = dynamic_cast<ZFoundation::String*>(value.get());
    return text ? text->text() : u"<none>";
}

// Rows of the image that hold dark ink.
std::pair<int, int> inkRows(const QImage& image)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor c = image.pixelColor(x, y); c.alpha() > 128 && c.lightness() < 100) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

} // namespace

TEST(ZXLabel, SizesItselfToItsTextAndDrawsItFromTheTop)
{
    KitTest::startApplication();
    auto label = adopt(new ZXLabel({0, 0, 200, 60}));
    // Empty: the size of an empty text in the font.
    EXPECT_EQ(label->intrinsicContentSize(), zx_size(AttributedString(u"", label->font())));

    label->setText(u"Due tomorrow");
    label->setFont(Font::systemFont(20));
    label->setTextColor(Color(0, 0, 0, 1));
    Size size = label->intrinsicContentSize();
    EXPECT_EQ(size, zx_size(label->attributedText()));
    EXPECT_GT(size.width, 60);
    EXPECT_EQ(label->attributedText().attributesAt(3).foreground->rgba(), (RGBA{0, 0, 0, 1}));
    EXPECT_EQ(valueText(label.get()), u"Due tomorrow");

    // The view is not flipped; the text still starts at its top.
    auto [first, last] = inkRows(renderView(label.get(), 1));
    EXPECT_GE(first, 0);
    EXPECT_LT(last, int(size.height));
}

TEST(StaticTextView, PassesClicksOnUnlessAllowedAndReadsAsStaticText)
{
    auto window = KitTest::shownWindow({100, 100, 300, 200});
    std::vector<std::string> log;
    auto behind = adopt(new KitTest::RecordingView("behind", {0, 0, 300, 200}, &log));
    auto text = adopt(new StaticTextView({20, 20, 200, 100}));
    text->setString(u"By sharing anonymous usage data you help us make the application better.");
    window->contentView()->addSubview(behind.get());
    behind->addSubview(text.get());

    KitTest::click(text.get(), {50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"behind mouseDown", "behind mouseUp"}));
    log.clear();
    text->allowsMouseEvents = true;
    KitTest::click(text.get(), {50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"behind mouseUp"}));

    EXPECT_EQ(valueText(text.get()), text->string());
    QAccessibleInterface* element = text->accessible();
    EXPECT_EQ(element->role(), QAccessible::StaticText);
    EXPECT_FALSE(element->state().disabled);
    EXPECT_FALSE(text->acceptsFirstResponder());

    // The text wraps over several lines inside the view.
    auto [first, last] = inkRows(renderView(text.get(), 1));
    EXPECT_GT(last - first, 30);
    window->orderOut();
}
