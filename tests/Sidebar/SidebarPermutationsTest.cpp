// Sidebar changes as batches: the batch for worked changes, and for many
// random pairs of section lists the batch that, applied one call after
// another (by hand and by a collection view), gives the new sidebar.

#include "Components/Sidebar/ContainerNode.h"
#include "Components/Sidebar/SidebarPermutations.h"
#include "Platform/Kit/CollectionView.h"
#include "Platform/Kit/CollectionViewFlowLayout.h"
#include "support/KitTestSupport.h"
#include "support/SidebarFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;
using Snapshots = SidebarPermutations::Snapshots;

// Nodes named by one letter; the letter is all a test needs of them.
class LetterNodes {
public:
    // The node for a letter is made on first use and the same object comes back from then on. That
    // matters because the tests compare nodes by pointer: 'A' in the old sidebar and 'A' in the
    // new one have to be one object to count as an item that stayed.
    SidebarStructureNode* operator[](char letter)
    {
        auto& node = _nodes[letter];
        if (!node)
            node = adopt(new ContainerNode(std::u16string(1, char16_t(letter)), u"", u"", {}, {}, {}, {}));
        return node.get();
    }

private:
    // Holds a reference to each node, so the raw pointers the tests pass around stay valid as long
    // as this object lives.
    std::map<char, ObjPtr<ContainerNode>> _nodes;
};

ObjPtr<SectionSnapshot> snapshotOf(const std::string& identifier, const std::vector<SidebarStructureNode*>& nodes)
{
    StructureSection section(identifier, u"", false, false);
    for (SidebarStructureNode* node : nodes)
        section.items.emplace_back(node);
    return adopt(new SectionSnapshot(section));
}

// The order of the letters is the order of the items, and an empty string gives a section without
// items.
ObjPtr<SectionSnapshot> lettersSection(LetterNodes& nodes, const std::string& identifier, const std::string& letters)
{
    std::vector<SidebarStructureNode*> list;
    for (char c : letters)
        list.push_back(nodes[c]);
    return snapshotOf(identifier, list);
}

using Arrangement = std::vector<std::vector<SidebarStructureNode*>>;

// Copies the order of the nodes out of the snapshots as plain pointers, sections outside and items
// inside. Two arrangements are equal when the same node objects stand in the same places; titles
// and identifiers play no part. The nodes are not owned here.
Arrangement arrangementOf(const Snapshots& sections)
{
    Arrangement a;
    for (const auto& s : sections) {
        a.emplace_back();
        for (const auto& node : s->itemsForComparison())
            a.back().push_back(node.get());
    }
    return a;
}

// The batch applied one call after another, as the collection view does.
// False when a call names a place that is not there.
bool applyBatchByHand(Arrangement& a, const SidebarPermutations::Batch& batch, const Snapshots& to)
{
    // Deletions run from the highest index down, so the lower ones still mean the places of the
    // old list. With {1, 3}, removing 3 first leaves 1 where it was; the other way round, 3 would
    // hit the section that used to be 4.
    for (auto it = batch.sectionsToDelete.rbegin(); it != batch.sectionsToDelete.rend(); ++it) {
        if (*it >= int(a.size()))
            return false;
        a.erase(a.begin() + *it);
    }
    // Insertions run upwards, as each index is a place in the new list and counts the sections
    // inserted before it. A section arrives with its items already in their new order, so the
    // batch must not list those items again.
    for (int s : batch.sectionsToInsert) {
        // An index equal to the size is allowed and appends.
        if (s > int(a.size()))
            return false;
        a.insert(a.begin() + s, arrangementOf({to[s]})[0]);
    }
    // Item deletions come after the section changes, so the section part of each path counts the
    // sections as they stand now, while the item part is still the old place within the section.
    // They too run from the last to the first.
    for (auto it = batch.itemsToDelete.rbegin(); it != batch.itemsToDelete.rend(); ++it) {
        if (it->section >= int(a.size()) || it->item >= int(a[it->section].size()))
            return false;
        a[it->section].erase(a[it->section].begin() + it->item);
    }
    // The path is a place in the new section, so the node to insert is read from the new snapshots
    // at that same path.
    for (const Kit::IndexPath& p : batch.itemsToInsert) {
        if (p.section >= int(a.size()) || p.item > int(a[p.section].size()))
            return false;
        a[p.section].insert(a[p.section].begin() + p.item, to[p.section]->itemsForComparison()[p.item].get());
    }
    // Moves come last and one at a time, each seeing the result of the one before. The node is
    // taken out first, so the target is its index in the finished list. For ABC to CBA, {2, 0}
    // gives CAB and {2, 1} then takes B from the end and gives CBA.
    for (const CollectionViewMove& m : batch.moves) {
        auto& items = a[m.from.section];
        // The list is one shorter once the node is out, so the highest valid target, size - 1, is
        // its end.
        if (m.from.item >= int(items.size()) || m.to.item >= int(items.size()))
            return false;
        SidebarStructureNode* node = items[m.from.item];
        items.erase(items.begin() + m.from.item);
        items.insert(items.begin() + m.to.item, node);
    }
    return true;
}

TEST(SidebarPermutations, WorkedItemChanges)
{
    // Deleted places count in the old list, inserted ones in the new list, and moves in the list
    // left after both. For ABC to DCB, deleting 0 leaves BC, inserting D at 0 gives DBC, and the
    // move {1, 2} gives DCB.
    struct Case {
        const char* from;
        const char* to;
        std::set<int> deleted, inserted;
        std::vector<std::pair<int, int>> moves;
    } cases[] = {
        {"ABC", "ABC", {}, {}, {}},
        {"ABC", "ABCD", {}, {3}, {}},
        {"ABC", "CAB", {}, {}, {{2, 0}}},
        {"ABC", "BCA", {}, {}, {{0, 2}}},
        {"AB", "BA", {}, {}, {{0, 1}}},
        {"ABC", "CA", {1}, {}, {{0, 1}}},
        {"ABC", "DCB", {0}, {0}, {{1, 2}}},
        {"ABCDE", "BADCE", {}, {}, {{0, 1}, {2, 3}}},
        {"ABC", "CBA", {}, {}, {{2, 0}, {2, 1}}},
        {"ABCD", "DCBA", {}, {}, {{3, 0}, {3, 1}, {3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        LetterNodes nodes;
        Snapshots from{lettersSection(nodes, "lists", c.from)};
        Snapshots to{lettersSection(nodes, "lists", c.to)};
        auto batch = SidebarPermutations::changes(from, to);
        std::set<int> deleted, inserted;
        for (auto& p : batch.itemsToDelete)
            deleted.insert(p.item);
        for (auto& p : batch.itemsToInsert)
            inserted.insert(p.item);
        std::vector<std::pair<int, int>> moves;
        for (auto& m : batch.moves)
            moves.push_back({m.from.item, m.to.item});
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_EQ(inserted, c.inserted);
        EXPECT_EQ(moves, c.moves);
        EXPECT_TRUE(batch.sectionsToDelete.empty() && batch.sectionsToInsert.empty());
    }
}

TEST(SidebarPermutations, SectionsComeAndGoWithoutTheirItems)
{
    LetterNodes nodes;
    Snapshots three{lettersSection(nodes, "lists", "AB"), lettersSection(nodes, "overview", "C"),
                    lettersSection(nodes, "smart", "D")};
    // Copies the pointers only, so the first three sections are the very same snapshots in both
    // lists and just the fourth can differ.
    Snapshots four = three;
    four.push_back(lettersSection(nodes, "tags", "EF"));
    auto added = SidebarPermutations::changes(three, four);
    EXPECT_EQ(added.sectionsToInsert, (std::set<int>{3}));
    EXPECT_TRUE(added.itemsToInsert.empty() && added.itemsToDelete.empty() && added.moves.empty());
    auto removed = SidebarPermutations::changes(four, three);
    EXPECT_EQ(removed.sectionsToDelete, (std::set<int>{3}));
    EXPECT_TRUE(removed.itemsToDelete.empty());

    // A snapshot with a new title and the same nodes changes nothing; a new
    // node object for the same list is a deletion and an insertion.
    Snapshots renamed{lettersSection(nodes, "lists", "AB"), lettersSection(nodes, "overview", "C"),
                      lettersSection(nodes, "smart", "D")};
    renamed[0]->title = u"Renamed";
    EXPECT_TRUE(SidebarPermutations::changes(three, renamed).isEmpty());
    // Z stands where B stood, so the same path {0, 1} is expected in both sets: once as an old
    // place and once as a new one.
    Snapshots replaced{snapshotOf("lists", {nodes['A'], nodes['Z']}), three[1], three[2]};
    auto swap = SidebarPermutations::changes(three, replaced);
    EXPECT_EQ(swap.itemsToDelete, (std::set<Kit::IndexPath>{{0, 1}}));
    EXPECT_EQ(swap.itemsToInsert, (std::set<Kit::IndexPath>{{0, 1}}));
}

// Random sidebars: the fixed sections in order, each present or not, with
// random items drawn from a shared pool (so items stay, go, come and move).
Snapshots randomSidebar(std::mt19937& random, LetterNodes& nodes)
{
    static const char* ids[] = {"lists", "overview", "smart", "tags"};
    const std::string pool = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
    Snapshots sections;
    for (const char* id : ids) {
        // Each section is left out about one time in four, so a sidebar may even have no sections
        // at all.
        if (random() % 4 == 0)
            continue;
        std::string letters = pool;
        std::shuffle(letters.begin(), letters.end(), random);
        // Keeps 0 to 8 letters of the shuffled pool. A letter cannot repeat within a section, but
        // it can turn up in two sections of one sidebar, and empty sections occur.
        letters.resize(random() % 9);
        sections.push_back(lettersSection(nodes, id, letters));
    }
    return sections;
}

TEST(SidebarPermutations, RandomChangesGiveTheNewOrder)
{
    // The fixed seed makes a failing round come up again on the next run with the same standard
    // library; std::shuffle may draw differently in another.
    std::mt19937 random(72);
    LetterNodes nodes;
    for (int round = 0; round < 5000; ++round) {
        Snapshots from = randomSidebar(random, nodes);
        Snapshots to = randomSidebar(random, nodes);
        // Half the rounds shuffle the same items, the sidebar's usual change.
        if (round % 2) {
            to.clear();
            for (const auto& s : from) {
                // Built as a new snapshot from the old one's section data, so that shuffling it
                // leaves the order in the old sidebar alone.
                auto copy = adopt(new SectionSnapshot(static_cast<const StructureSection&>(*s)));
                std::shuffle(copy->items.begin(), copy->items.end(), random);
                to.push_back(copy);
            }
        }
        auto batch = SidebarPermutations::changes(from, to);
        Arrangement arrangement = arrangementOf(from);
        ASSERT_TRUE(applyBatchByHand(arrangement, batch, to)) << "round " << round;
        ASSERT_EQ(arrangement, arrangementOf(to)) << "round " << round;
        if (arrangementOf(from) == arrangementOf(to))
            ASSERT_TRUE(batch.isEmpty());
    }
}

// A collection view over snapshots; remembers the node each item was made for.
class SnapshotSource : public Kit::CollectionViewDataSource {
public:
    Snapshots sections;
    // Written when an item is handed out for a path, and overwritten if the same item object is
    // handed out again. An item the view merely moves keeps its entry, which is how the test can
    // tell whether the right one was moved.
    std::map<Kit::CollectionViewItem*, SidebarStructureNode*> nodeOfItem;
    int numberOfSections(Kit::CollectionView&) override { return int(sections.size()); }
    int numberOfItemsInSection(Kit::CollectionView&, int s) override
    {
        return int(sections[s]->itemsForComparison().size());
    }
    ObjPtr<Kit::CollectionViewItem> itemForIndexPath(Kit::CollectionView& view, const Kit::IndexPath& p) override
    {
        auto item = view.makeItem("node", p);
        nodeOfItem[item.get()] = sections[p.section]->itemsForComparison()[p.item].get();
        return item;
    }
};

TEST(SidebarPermutations, ACollectionViewEndsWithEveryItemInItsNewPlace)
{
    auto window = KitTest::shownWindow({0, 0, 200, 800});
    std::mt19937 random(7);
    LetterNodes nodes;
    // At most four sections of eight items, 10 high each, make 320, so the items fit well inside
    // the view and the window.
    auto collection = adopt(new Kit::CollectionView({0, 0, 200, 2000}));
    auto layout = std::make_unique<Kit::CollectionViewFlowLayout>();
    layout->setItemSize({200, 10});
    layout->setMinimumLineSpacing(0);
    collection->setCollectionViewLayout(std::move(layout));
    collection->registerItemKind("node", [] { return adopt(new Kit::CollectionViewItem()); });
    SnapshotSource source;
    source.sections = randomSidebar(random, nodes);
    collection->setDataSource(&source);
    window->contentView()->addSubview(collection.get());
    size_t checked = 0;
    for (int round = 0; round < 300; ++round) {
        // The old list has to be kept before the source changes: the batch is worked out from
        // both, and the view must find the new sections in its data source while it applies the
        // batch.
        Snapshots from = source.sections;
        source.sections = randomSidebar(random, nodes);
        bool applied = false;
        collection->performBatchUpdates(
            [&] { SidebarPermutations::perform(*collection, SidebarPermutations::changes(from, source.sections)); },
            [&](bool ok) { applied = ok; });
        // Checked straight after the call, so the completion has to have run by the time
        // performBatchUpdates returns.
        ASSERT_TRUE(applied) << "round " << round;
        for (Kit::CollectionViewItem* item : collection->visibleItems()) {
            const Kit::IndexPath& p = item->indexPath();
            // Compares the node the item was made for with the node the new sidebar has at the
            // path the item now claims.
            ASSERT_EQ(source.nodeOfItem[item], source.sections[p.section]->itemsForComparison()[p.item].get())
                << "round " << round;
            ++checked;
        }
    }
    // Without this the test would also pass if the view showed no items and the loop above never
    // ran.
    EXPECT_GT(checked, 1000u);
}

} // namespace
