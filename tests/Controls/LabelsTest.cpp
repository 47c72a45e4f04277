/*
 * Checks the two views that show fixed text, a label and a static text view, by their measured
 * size, their drawn pixels and what they report to accessibility. Views are rendered into an
 * image, and the rows with dark ink tell where the text landed. For the static text view, clicks
 * are sent to a view lying on a recording parent, whose log shows which events were passed on.
 * Link clicks go to a delegate first and, if it declines, to the workspace's URL opener, which is
 * shared and therefore reset at the end.
 */
#include "Controls/Label/ZXLabel.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Foundation/String.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/ViewAccessible.h"
#include "Platform/Kit/ViewPainter.h"
#include "Platform/Kit/Workspace.h"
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
    // Stays {-1, -1} when no row holds ink, so callers check that first is not negative before
    // they trust last.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor c = image.pixelColor(x, y); c.alpha() > 128 && c.lightness() < 100) {
                // One dark pixel settles a row, hence the break. The first such row is kept and
                // last moves on with each: ink in rows 4 to 15 gives {4, 15}.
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
    // Font and colour are set after the text, so they must reach text that is already there; the
    // size and the attributes below show whether they did.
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
    // The label is 60 high and the text lower than that. Text placed at the bottom would leave ink
    // below the text's own height and fail here.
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
    // The text is a child of the recording view, so an event it does not handle goes on to that
    // view and into the log.
    behind->addSubview(text.get());

    KitTest::click(text.get(), {50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"behind mouseDown", "behind mouseUp"}));
    log.clear();
    // Once mouse events are allowed the text keeps the press, but the release still reaches the
    // parent.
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

TEST(StaticTextView, AClickOnALinkGoesToTheDelegateOrElseTheDesktop)
{
    struct Opener : Kit::URLOpener {
        std::vector<std::string> opened;
        bool openURL(const std::string& url) override
        {
            opened.push_back(url);
            return true;
        }
    } opener;
    // The workspace is shared by the whole process and is given a pointer to a local object, so it
    // is reset before this test returns.
    Kit::Workspace::shared().setURLOpener(&opener);
    struct Delegate : StaticTextViewDelegate {
        // False means the delegate hears of the click but declines it, and the link goes on to the
        // opener.
        bool handles = false;
        std::vector<std::pair<std::string, size_t>> clicks;
        bool textViewClickedOnLink(StaticTextView*, const std::string& link, size_t index) override
        {
            clicks.push_back({link, index});
            return handles;
        }
    } delegate;

    auto window = KitTest::shownWindow({100, 100, 300, 200});
    std::vector<std::string> log;
    auto behind = adopt(new KitTest::RecordingView("behind", {0, 0, 300, 200}, &log));
    // Narrow enough that the link starts the second line.
    auto text = adopt(new StaticTextView({20, 20, 120, 100}));
    std::u16string words = u"Read about it in our privacy policy.";
    size_t start = words.find(u"privacy");
    TextAttributes plain;
    plain.foreground = Color(0, 0, 0);
    AttributedString styled(words, Font::systemFont(13), plain);
    // Starts from the plain attributes, so the linked range is black as well. The link colour
    // checked at the end must therefore come from the view.
    TextAttributes linked = plain;
    linked.link = "https://example.org/privacy";
    // The 14 characters are "privacy policy"; the full stop stays outside the link.
    styled.setAttributes(linked, start, 14);
    text->setAttributedString(styled);
    text->allowsMouseEvents = true;
    text->delegate = &delegate;
    window->contentView()->addSubview(behind.get());
    behind->addSubview(text.get());

    // Where each character lies: the link wrapped onto a later line than "Read".
    size_t index = 0;
    Point onLink{-1, -1}, onRead{-1, -1};
    // Line breaks depend on the font, so the points to click are found by scanning the view
    // instead of being written down. Each is the first hit, and -1 marks one not found yet.
    for (double y = 1; y < 100; y += 2)
        for (double x = 1; x < 120; x += 1) {
            std::optional<std::string> link = text->linkAtPoint({x, y}, &index);
            // index means something only when a link was found, so link is tested first. start + 2
            // is the "i" of "privacy", a character inside the link and not at its edge.
            if (link && index == start + 2 && onLink.x < 0)
                onLink = {x, y};
            // Character 1 is the "e" of "Read", on the first line and outside the link.
            if (!link && onRead.x < 0 && characterIndexAtPoint(styled, text->bounds(), {x, y}, true) == size_t(1))
                onRead = {x, y};
        }
    // Both points must have been found; a click at {-1, -1} would miss the view.
    ASSERT_GE(onLink.x, 0);
    ASSERT_GE(onRead.x, 0);
    EXPECT_GT(onLink.y, onRead.y + 5);
    // Beside the text and below its last line there is no character.
    EXPECT_FALSE(characterIndexAtPoint(styled, text->bounds(), {118, onRead.y}, true));
    EXPECT_FALSE(characterIndexAtPoint(styled, text->bounds(), {5, 98}, true));

    KitTest::click(text.get(), onRead);
    KitTest::click(text.get(), onLink);
    // Two clicks but one entry: the one on plain text reaches neither the delegate nor the opener.
    EXPECT_EQ(delegate.clicks, (std::vector<std::pair<std::string, size_t>>{{"https://example.org/privacy", start + 2}}));
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://example.org/privacy"});
    delegate.handles = true;
    KitTest::click(text.get(), onLink);
    // Still one URL: now that the delegate takes the click, the opener is left out.
    EXPECT_EQ(opener.opened.size(), 1u);
    // Every click stayed with the text.
    EXPECT_EQ(log, (std::vector<std::string>{"behind mouseUp", "behind mouseUp", "behind mouseUp"}));

    // Links are drawn underlined in the link colour; plain text again drops them.
    EXPECT_TRUE(text->displayedString().attributesAt(start).underline);
    EXPECT_EQ(text->displayedString().attributesAt(start).foreground->rgba(), Color::named("link")->rgba());
    // The same words without attributes: the point that hit the link before must now find none, so
    // links cannot outlive the text they came with.
    text->setString(words);
    EXPECT_FALSE(text->linkAtPoint(onLink));
    Kit::Workspace::shared().setURLOpener(nullptr);
    window->orderOut();
}
