/*
 * Checks that a reused text layout never shows in what is drawn, and that the shared cache stays
 * bounded and empties when its surroundings change. The drawing tests describe text with a Drawn,
 * render it through a view into an image and compare pixels, so they judge the result and not the
 * cache's inner state. The cache is one object shared by the tests, so each clears it before
 * relying on what it holds. Appearance, font and palette are application-wide too and are put back
 * after use.
 */
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/TextLayoutCache.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>

#include <optional>
#include <string>

using namespace Kit;
using KitTest::adopt;

namespace {

// Text drawn into a box of some width at the top left of the view.
struct Drawn {
    // The defaults are the starting point that each entry of kChanges alters in one respect.
    std::u16string text = u"Buy milk and bread";
    Font font = Font::systemFont(16);
    double width = 200;
    TextAttributes attributes = red();
    Appearance appearance = Appearance::Light;

    // Red in the light appearance, blue in the dark.
    static TextAttributes red()
    {
        TextAttributes a;
        // Two different colours make a switch of appearance visible although nothing else in the
        // Drawn changes.
        a.foreground = Color(RGBA{1, 0, 0, 1}, RGBA{0, 0, 1, 1});
        return a;
    }
};

// Being flipped puts the box's origin {4, 4} at the top left. With the default width of 200 it
// ends at x 204, inside the 220 wide view; a smaller width narrows only the box, so the images
// keep their size and stay comparable.
class TextPane : public View {
public:
    explicit TextPane(Drawn drawn) : View({0, 0, 220, 80}), _drawn(std::move(drawn)) {}
    bool isFlipped() const override { return true; }
    void drawRect(GraphicsContext& context, const Rect&) override
    {
        drawAttributedString(context, AttributedString(_drawn.text, _drawn.font, _drawn.attributes),
                             {4, 4, _drawn.width, 70});
    }

private:
    Drawn _drawn;
};

// The appearance has to be set before rendering, as the text's colour depends on it, and the
// override is lifted only once the image exists. Passing nullopt leaves no forced appearance
// behind for the next caller.
QImage render(const Drawn& drawn)
{
    Application::shared()->setAppearance(drawn.appearance);
    auto pane = adopt(new TextPane(drawn));
    QImage image = renderView(pane.get(), 1);
    Application::shared()->setAppearance(std::nullopt);
    return image;
}

struct Change {
    const char* name;
    void (*apply)(Drawn&);
};

// Each entry changes one thing only, so a failure names the very property that a kept layout
// ignored. The lambdas capture nothing, which lets them convert to the plain function pointer in
// Change.
const Change kChanges[] = {
    {"font size", [](Drawn& d) { d.font = Font::systemFont(20); }},
    {"font weight", [](Drawn& d) { d.font = Font::boldSystemFont(16); }},
    {"width", [](Drawn& d) { d.width = 70; }},
    {"text", [](Drawn& d) { d.text = u"Buy milk and bran"; }},
    {"colour", [](Drawn& d) { d.attributes.foreground = Color(0, 0, 1); }},
    {"underline", [](Drawn& d) { d.attributes.underline = true; }},
    {"baseline offset", [](Drawn& d) { d.attributes.baselineOffset = 6; }},
    {"appearance", [](Drawn& d) { d.appearance = Appearance::Dark; }},
};

} // namespace

// The text drawn after one thing about it changed looks as it does when
// laid out afresh, never as the layout kept from before the change.
TEST(TextLayoutCache, TextDrawnAfterAChangeLooksAsWhenLaidOutAfresh)
{
    KitTest::startApplication();
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        Drawn before;
        Drawn after = before;
        change.apply(after);

        // The order matters: drawing the old text first gives the cache a chance to hand its
        // layout to the changed text. The second clear removes both, so the last image can't come
        // from a kept layout.
        TextLayoutCache::shared().clear();
        QImage first = render(before);
        QImage kept = render(after);
        TextLayoutCache::shared().clear();
        QImage fresh = render(after);
        // Without this check, a change that made no visible difference would pass the next
        // comparison even if the old layout were reused.
        EXPECT_NE(first, fresh) << "the change shows";
        EXPECT_EQ(kept, fresh);
        // And the layout kept for the changed text is not the one drawn first.
        EXPECT_EQ(render(before), first);
    }
}

TEST(TextLayoutCache, TextOfSeveralColoursDrawsLikeEachColourAlone)
{
    KitTest::startApplication();
    TextLayoutCache::shared().clear();
    // The last two words in blue, the rest red.
    Drawn red, blue;
    blue.attributes.foreground = Color(0, 0, 1);
    // Both images use the same text, font and box as the mixed pane, so a pixel can differ from
    // them through colour alone.
    QImage allRed = render(red), allBlue = render(blue);
    struct MixedPane : View {
        MixedPane() : View({0, 0, 220, 80}) {}
        bool isFlipped() const override { return true; }
        void drawRect(GraphicsContext& context, const Rect&) override
        {
            Drawn d;
            AttributedString text(d.text, d.font, d.attributes);
            TextAttributes b = d.attributes;
            b.foreground = Color(0, 0, 1);
            // "Buy milk " takes up units 0 to 8, so the blue run starts at 9 and covers the
            // remaining 18 - 9 = 9 units, "and bread".
            text.setAttributes(b, 9, d.text.size() - 9);
            drawAttributedString(context, text, {4, 4, d.width, 70});
        }
    };
    auto pane = adopt(new MixedPane());
    Application::shared()->setAppearance(Appearance::Light);
    QImage mixed = renderView(pane.get(), 1);
    Application::shared()->setAppearance(std::nullopt);
    // The pixels that differ from the red text's all lie right of those
    // that differ from the blue text's.
    int firstNotRed = mixed.width(), lastNotBlue = -1;
    for (int y = 0; y < mixed.height(); ++y)
        for (int x = 0; x < mixed.width(); ++x) {
            // Background pixels match both images and count for neither side. A pixel unlike the
            // red image belongs to the blue words, and one unlike the blue image to the red words.
            if (mixed.pixel(x, y) != allRed.pixel(x, y))
                firstNotRed = std::min(firstNotRed, x);
            if (mixed.pixel(x, y) != allBlue.pixel(x, y))
                lastNotBlue = std::max(lastNotBlue, x);
        }
    // These two bounds keep the last check from passing on blank images: with no differing pixel,
    // lastNotBlue stays -1 and firstNotRed stays at the full width, and both bounds fail.
    EXPECT_GT(lastNotBlue, 20);
    EXPECT_LT(firstNotRed, mixed.width() - 20);
    EXPECT_LT(lastNotBlue, firstNotRed);
}

TEST(TextLayoutCache, KeepsAtMostItsCapacityAndDropsAllOnAFontPaletteOrAppearanceChange)
{
    KitTest::startApplication();
    TextLayoutCache& cache = TextLayoutCache::shared();
    cache.clear();
    Font font = Font::systemFont(13);
    // Every string is different, so no call can be answered from an earlier one: the letter gives
    // i % 26 and the number of x's gives i / 26 + 1. For example, 0 makes "Task Ax" and 26 makes
    // "Task Axx".
    for (size_t i = 0; i < TextLayoutCache::capacity + 10; ++i)
        cache.layout(AttributedString(u"Task " + std::u16string(1, char16_t(u'A' + i % 26)) +
                                          std::u16string(i / 26 + 1, u'x'),
                                      font),
                     100);
    EXPECT_EQ(cache.count(), TextLayoutCache::capacity);

    struct Drop {
        const char* name;
        void (*apply)();
        void (*undo)();
    };
    // Static, because apply and undo are captureless lambdas and could not reach ordinary locals.
    static QFont savedFont;
    static QPalette savedPalette;
    const Drop drops[] = {
        {"application font",
         [] {
             savedFont = QApplication::font();
             QFont bigger = savedFont;
             bigger.setPointSizeF(savedFont.pointSizeF() + 3);
             QApplication::setFont(bigger);
         },
         [] { QApplication::setFont(savedFont); }},
        {"palette",
         [] {
             savedPalette = QApplication::palette();
             QPalette dark = savedPalette;
             dark.setColor(QPalette::Window, QColor(40, 40, 40));
             QApplication::setPalette(dark);
         },
         [] { QApplication::setPalette(savedPalette); }},
        {"appearance",
         [] {
             // Switching to the opposite of the effective appearance makes this a real change
             // whether the test starts out light or dark.
             Application::shared()->setAppearance(Application::shared()->effectiveAppearance() == Appearance::Dark
                                                      ? Appearance::Light
                                                      : Appearance::Dark);
         },
         [] { Application::shared()->setAppearance(std::nullopt); }},
    };
    for (const Drop& drop : drops) {
        SCOPED_TRACE(drop.name);
        // Each round needs a layout of its own, since the round before emptied the cache. The
        // assertion then shows that the zero below comes from apply.
        cache.layout(AttributedString(u"Kept", font), 100);
        ASSERT_GT(cache.count(), 0u);
        drop.apply();
        EXPECT_EQ(cache.count(), 0u);
        // Undone only after the count is read, because undo is a change of the same kind and could
        // empty the cache by itself.
        drop.undo();
    }
}
