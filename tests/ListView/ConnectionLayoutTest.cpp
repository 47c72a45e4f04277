// A drawn link's identity (rows and the imaginary flag, not the link
// object), its accessibility element, and the lanes' colour.

#include "Components/ListView/TaskConnectionsView/ConnectionLayoutAccessibilityElement.h"
#include "Components/ListView/TaskLinksViewConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "support/LinkLanesSupport.h"

#include <gtest/gtest.h>

namespace {

using LinkLanesTest::makeLink;

TEST(ConnectionLayoutIdentity, EqualityAndSetMembershipFollowRowsAndTheImaginaryFlag)
{
    // Each row makes two separate link objects, so an equal result cannot come from comparing
    // addresses.
    struct Case {
        const char* name;
        ConnectionLayoutRef a, b;
        bool equal;
    } cases[] = {
        {"two stored links over the same rows", makeLink(3, 5), makeLink(3, 5), true},
        {"stored and imaginary over the same rows", makeLink(3, 5), makeLink(3, 5, true), false},
        {"two imaginary links over the same rows", makeLink(3, 5, true), makeLink(3, 5, true), true},
        {"opposite directions", makeLink(3, 5), makeLink(5, 3), false},
        {"another end", makeLink(3, 5), makeLink(3, 6), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(*c.a == *c.b, c.equal);
        // Hashes are compared for equal links alone, since unequal ones may share a hash by
        // chance.
        if (c.equal)
            EXPECT_EQ(c.a->hash(), c.b->hash());
        ConnectionLayoutSet set{c.a, c.b};
        EXPECT_EQ(set.size(), c.equal ? 1u : 2u);
    }
}

TEST(ConnectionLayoutIdentity, NeighbouringRowsDoNotShareAHash)
{
    // All ordered pairs of 40 rows without the diagonal: 40 x 40 - 40 = 1560 different links.
    ConnectionLayoutSet set;
    for (int64_t from = 0; from < 40; ++from)
        for (int64_t to = 0; to < 40; ++to)
            if (from != to)
                set.insert(makeLink(from, to));
    // A hash such as from + to would have just 77 values here, 1 to 77, and pile many links into
    // one bucket. The fullest bucket shows that kind of clustering.
    size_t largestBucket = 0;
    for (size_t b = 0; b < set.bucket_count(); ++b)
        largestBucket = std::max(largestBucket, set.bucket_size(b));
    EXPECT_LE(largestBucket, 8u);
}

TEST(ConnectionLayoutAccessibility, OneElementPerLinkHoldingItWeakly)
{
    ConnectionLayoutRef link = makeLink(1, 2);
    ConnectionLayoutAccessibilityElement* element = link->accessibilityElement();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(link->accessibilityElement(), element);
    EXPECT_EQ(element->layout.lock(), link);
    // The count stays at 1 after the element was made, so the element holds no strong reference
    // that would keep its link alive.
    EXPECT_EQ(link.use_count(), 1);
    EXPECT_EQ(element->accessibilityIdentifier(), u"Connection");
}

TEST(ConnectionLayoutAccessibility, FrameIsZeroWithoutTheLanesViewAndIgnoresSettersAndFocus)
{
    ConnectionLayoutRef link = makeLink(1, 2);
    // The link gets real paths so that the zero frame below comes from the absent view and not
    // from an absent path.
    link->setPaths(Kit::BezierPath::rect({0, 0, 20, 30}), Kit::BezierPath::rect({0, 0, 20, 30}));
    ConnectionLayoutAccessibilityElement* element = link->accessibilityElement();
    EXPECT_EQ(element->accessibilityFrame(), Kit::Rect());
    element->setAccessibilityFrame({1, 2, 3, 4});
    EXPECT_EQ(element->accessibilityFrame(), Kit::Rect());
    element->setAccessibilityFocused(true);
    EXPECT_FALSE(element->isAccessibilityFocused());

    // An element can outlive its link. The empty weak pointer stands for that case, where lock()
    // gives null and the frame must still be answered.
    ConnectionLayoutAccessibilityElement orphan;
    orphan.layout = std::weak_ptr<ConnectionLayout>();
    EXPECT_EQ(orphan.accessibilityFrame(), Kit::Rect());
}

TEST(TaskLinksConstants, LinesUseTheListSeparatorColourObject)
{
    // The addresses are compared, not the colour values: both names must lead to one object, so
    // the lines and separators cannot drift apart.
    EXPECT_EQ(&TaskLinksViewConstants::lineColor(), &TaskListViewConstants::separatorColor());
    EXPECT_EQ(TaskListViewConstants::trailingInset, TaskLinksViewConstants::viewWidth + 20);
}

} // namespace
