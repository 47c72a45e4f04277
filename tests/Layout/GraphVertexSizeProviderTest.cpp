// Card sizes: the table of heights by number of title lines, and the size
// provider answering the layout's worker threads the same as the main thread.
#include "Components/GraphView/GraphVertexSizeProvider.h"
#include "Components/GraphView/GraphVertexSizing.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/AppearanceManager.h"
#include "Layout/AttributedStringGeometry.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Measures titles the way the cards do, so the tests can compare sizes with line counts instead of
// fixed pixel heights that depend on the font.
class CardSizeTest : public testing::Test {
protected:
    // Started once for the suite, before any title is measured.
    static void SetUpTestSuite() { KitTest::startApplication(); }

    // An empty title is replaced by the placeholder, so it still measures as one line instead of
    // no height.
    static Kit::AttributedString cardTitle(const std::u16string& title)
    {
        return AppearanceManager::attributedTitle(title, title.empty() ? u"Untitled Task" : title, false, false,
                                                  GraphViewConstants::titleFontSize);
    }
    // One short word at a width of 10000 cannot wrap, so its height is that of a single line.
    static double cardLineHeight() { return geom_heightForWidth(cardTitle(u"Line"), 10000); }
    // The number of lines the title takes at the card's title width.
    static int linesOf(const std::u16string& title)
    {
        // The quotient of the two measured heights need not be exactly whole, so it is rounded to
        // the nearest count.
        return int(std::lround(geom_heightForWidth(cardTitle(title), GraphVertexSizing::titleWidth()) / cardLineHeight()));
    }
};

} // namespace

TEST_F(CardSizeTest, HeightIsTheRoundedTitleHeightPlusMarginsForEveryNumberOfLines)
{
    double line = cardLineHeight();
    // Stops the test if text measures as nearly nothing; the line count divides by this height.
    ASSERT_GT(line, 10);
    EXPECT_EQ(GraphVertexSizing::titleWidth(), 151);
    struct Case {
        const char* what;
        std::u16string title;
        int lines; // 0: at least two, however many the word breaks into
    };
    const Case cases[] = {
        {"empty (the placeholder shows)", u"", 1},
        {"one line", u"Buy milk", 1},
        {"two lines", u"Call the plumber about the kitchen", 2},
        {"five lines", u"Write the quarterly report and send it to every member of the board before the meeting",
         5},
        {"one very long word", u"Antidisestablishmentarianismsupercalifragilisticexpialidocious", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kit::AttributedString title = cardTitle(c.title);
        Kit::Size size = GraphVertexSizing::sizeForTitle(title);
        // Measured at the title width of 151, not the card's 260. The height is rounded first and
        // the margins of 33 are added after, so the sum stays whole.
        double measured = geom_heightForWidth(title, 151);
        EXPECT_EQ(size.width, 260);
        EXPECT_EQ(size.height, std::round(measured) + 33);
        EXPECT_GE(size.height, 33 + std::round(line) - 1);
        // The break points within a single long word depend on the font, so that case only asks
        // for two lines or more.
        if (c.lines)
            EXPECT_EQ(linesOf(c.title), c.lines);
        else
            EXPECT_GE(linesOf(c.title), 2);
    }
    // Halves round away from zero, never down.
    EXPECT_EQ(std::round(12.5) + 33, 46);
}

// The provider knows only recorded titles: vertex 8 was never recorded and gets no answer.
// Recording 7 again must replace any size kept for the old title, and forgetting it brings back
// the empty answer.
TEST_F(CardSizeTest, ProviderAnswersRecordedVerticesForTheScreenOnly)
{
    GraphVertexSizeProvider provider;
    provider.recordTitle(7, cardTitle(u"Call the plumber about the kitchen"));
    EXPECT_EQ(provider.sizeForVertex(7), GraphVertexSizing::sizeForTitle(cardTitle(u"Call the plumber about the kitchen")));
    EXPECT_EQ(provider.sizeForVertex(8), std::nullopt);
    // A retitled task answers its new size, though the old one was kept.
    provider.recordTitle(7, cardTitle(u"Short"));
    EXPECT_EQ(provider.sizeForVertex(7), GraphVertexSizing::sizeForTitle(cardTitle(u"Short")));
    provider.forgetVertex(7);
    EXPECT_EQ(provider.sizeForVertex(7), std::nullopt);
}

TEST_F(CardSizeTest, FourThreadsGetTheMainThreadsAnswers)
{
    const std::u16string words[] = {u"Plan", u"the", u"garden", u"party", u"and", u"invite", u"neighbours", u"early"};
    std::vector<std::u16string> titles;
    for (int i = 0; i < 120; ++i) {
        std::u16string title;
        // Runs at least once, so no title is empty; the lengths go from 1 to 17 words, followed by
        // up to four letters x.
        for (int w = 0; w <= i % 17; ++w)
            title += words[(i + w) % 8] + u" ";
        titles.push_back(title + std::u16string(size_t(i % 5), u'x'));
    }
    // The reference sizes are computed on the main thread, without the provider, before any thread
    // starts.
    std::vector<Kit::Size> expected;
    for (const auto& t : titles)
        expected.push_back(GraphVertexSizing::sizeForTitle(cardTitle(t)));

    GraphVertexSizeProvider provider;
    for (size_t i = 0; i < titles.size(); ++i)
        provider.recordTitle(int64_t(i), cardTitle(titles[i]));

    // Sized before the threads start, so a thread appends only to its own inner list and the outer
    // one never moves; no lock is needed.
    std::vector<std::vector<std::optional<Kit::Size>>> answers(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (size_t k = 0; k < titles.size(); ++k) {
                    // 7 and 120 share no factor, so a round reaches all 120 titles once. The
                    // threads start at 0, 31, 62 and 93, which has them asking for different
                    // vertices at the same time.
                    size_t i = (k * 7 + size_t(t) * 31) % titles.size();
                    auto size = provider.sizeForVertex(int64_t(i));
                    if (round == 0)
                        answers[size_t(t)].push_back(size);
                    EXPECT_EQ(size, expected[i]) << "thread " << t << " vertex " << i;
                }
        });
    // Meanwhile the main thread records again, as a canvas does before a run.
    for (size_t i = 0; i < titles.size(); ++i)
        provider.recordTitle(int64_t(i), cardTitle(titles[i]));
    // The answer lists are read only after all threads have ended. The titles recorded meanwhile
    // were the same ones, so the expected sizes held whichever thread came first.
    for (auto& thread : threads)
        thread.join();
    for (const auto& list : answers)
        EXPECT_EQ(list.size(), titles.size());
}
