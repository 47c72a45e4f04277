// A table kept in line with a real task container: random commits applied
// to the table end with the rows of a fresh table, in one animated group per
// commit; rows are refreshed in place where they can be; without row
// changes the table is reloaded or only refreshed; the completion sees the
// selection from before.
#include "Components/MainWindow/ApplyContainerChangeToTable.h"
#include "Components/MainWindow/ZXTableValidation.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Platform/Kit/ScrollView.h"
#include "support/ActionCounter.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/ListContainer.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace Kit;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// A refresh rewrites text alone, while identity is written in viewForRow, so a cell that ends up
// on a row of another object can be told by its old identity.
class Cell : public View {
public:
    std::u16string text;
    // What the cell was made for: refreshing keeps it, only a reload changes it.
    std::string identity;
};

// The rows of a container: header rows as group rows, a task's height from its title.
class Rows : public TableViewDataSource, public TableViewDelegate, public ZXTableValidation {
public:
    explicit Rows(ContainerWrapper* container) : container(container) {}

    std::u16string textOf(int row) const
    {
        ContainerFlatSectioningWrapper* flat = container->interfaceFlat();
        // The header test comes first because a header row's text is taken from its section, not
        // from an object at that index.
        if (flat && flat->isSectionHeaderRowAtIndex(row))
            return u"# " + flat->sectionTitleForRowAtIndex(row);
        ObjPtr<ObjectWrapper> object = container->objectAtIndex(row);
        if (auto* task = dynamic_cast<TaskWrapper*>(object.get()))
            return task->title();
        if (auto* tag = dynamic_cast<TagWrapper*>(object.get()))
            return tag->title();
        return u"?";
    }
    std::string identityOf(int row) const
    {
        // The identity must not follow the title of a task, or a retitled task would look like a
        // different row. A task is therefore known by the address of its model object, another
        // object by its wrapper's address, and a header by its title.
        if (isHeader(row)) {
            std::u16string title = textOf(row);
            return std::string(title.begin(), title.end());
        }
        ObjPtr<ObjectWrapper> object = container->objectAtIndex(row);
        auto* task = dynamic_cast<TaskWrapper*>(object.get());
        return std::to_string(reinterpret_cast<uintptr_t>(task ? static_cast<void*>(task->task()) : object.get()));
    }
    bool isHeader(int row) const
    {
        ContainerFlatSectioningWrapper* flat = container->interfaceFlat();
        return flat && flat->isSectionHeaderRowAtIndex(row);
    }

    int numberOfRowsInTableView(TableView&) override { return int(container->objectsCount()); }
    ObjPtr<View> viewForRow(TableView& table, int column, int row) override
    {
        // The key is the row index the table passes, not the object, so tests have to look up the
        // position a row has at the time of the call.
        ++cellsMade[row];
        ObjPtr<View> view = table.makeViewWithIdentifier("cell");
        static_cast<Cell*>(view.get())->text = textOf(row);
        static_cast<Cell*>(view.get())->identity = identityOf(row);
        return view;
    }
    bool isGroupRow(TableView&, int row) override { return isHeader(row); }
    double heightOfRow(TableView&, int row) override
    {
        ++heightsAsked[row];
        // Height depends on title length, so a retitle moves the rows below: "t5" has 2 characters
        // and gives 20 + 14 = 34, "t5x" has 3 and gives 20.
        return isHeader(row) ? 24 : 20 + 7 * double(textOf(row).size() % 3);
    }
    bool tableViewValidateRow(TableView& table, int row) override
    {
        ++validated[row];
        if (row >= int(container->objectsCount()))
            return false;
        // A group row's view is looked up under column -1, since it belongs to no column. The
        // false asks for an existing view without making one, so a row that has none returns false
        // and cellsMade stays unchanged.
        auto* cell = dynamic_cast<Cell*>(table.viewAtColumn(isHeader(row) ? -1 : 0, row, false));
        if (!cell)
            return false;
        cell->text = textOf(row);
        strayCells += cell->identity != identityOf(row);
        return true;
    }
    void forget()
    {
        cellsMade.clear();
        heightsAsked.clear();
        validated.clear();
    }

    ContainerWrapper* container;
    int strayCells = 0;
    std::map<int, int> cellsMade, heightsAsked, validated;
};

ObjPtr<TableView> makeTable(Rows& rows)
{
    auto table = adopt(new TableView());
    table->registerViewFactory("cell", [] { return ObjPtr<View>(adopt(new Cell())); });
    // The table gets the plain address of rows, which must stay alive as long as the table may ask
    // for rows.
    table->setDelegate(&rows);
    table->setDataSource(&rows);
    return table;
}

// Each attached row as "text@top+height".
std::vector<std::string> shown(TableView& table)
{
    std::vector<std::string> lines;
    // Row views that are not attached leave no line, so two tables compare equal only if the same
    // rows are attached. Row 3 with text "t5", top 40, height 34 and selected reads "3 t5@40+34*".
    table.enumerateAvailableRowViews([&](TableRowView& rowView, int row) {
        auto* cell = rowView.subviews().empty() ? nullptr : dynamic_cast<Cell*>(rowView.subviews()[0].get());
        std::u16string text = cell ? cell->text : u"<none>";
        lines.push_back(std::to_string(row) + " " + std::string(text.begin(), text.end()) + "@" +
                        std::to_string(int(rowView.frame().minY())) + "+" +
                        std::to_string(int(rowView.frame().height())) + (rowView.isSelected() ? "*" : ""));
    });
    return lines;
}

// A test calls show() once the container holds its first objects, then edits through the facade
// and calls commit(). The container's change reaches the observer, whose onCall applies it to the
// table, and freshRows() gives the lines a newly built table would have for the same state.
class TableChangeTest : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeFixture::SetUp();
        KitTest::startApplication();
    }
    void TearDown() override
    {
        if (container && observer)
            container->removeChangeObserver(observer.get());
        scrollView.reset();
        table.reset();
        window.reset();
        FacadeFixture::TearDown();
    }

    // Shows the container in a table that follows each change.
    void show(ContainerWrapper* shownContainer)
    {
        container = shownContainer;
        container->lockUI();
        rows = std::make_unique<Rows>(container);
        window = KitTest::shownWindow({100, 100, 300, 400});
        scrollView = adopt(new ScrollView({0, 0, 300, 400}));
        table = makeTable(*rows);
        scrollView->setDocumentView(table.get());
        window->contentView()->addSubview(scrollView.get());
        window->layoutIfNeeded();
        observer = adopt(new ActionCounter());
        // The callback captures this and reads notToRefresh and table when a change arrives, so a
        // test can set notToRefresh just before a commit.
        observer->onCall = [this] {
            applyContainerChangeToTable(
                container, notToRefresh, [this](TableView&) { ++groups; },
                [this](int row) { completions.push_back(row); }, *table);
        };
        container->addChangeObserver(observer.get(), &ActionCounter::count);
    }

    std::vector<std::string> freshRows()
    {
        Rows fresh(container);
        ObjPtr<TableView> other = makeTable(fresh);
        // The comparison holds only under equal conditions: the new table gets the clip size,
        // selection and scroll position of the shown one, because these decide which rows are
        // attached and which line ends in a star.
        auto clip = adopt(new ClipView(scrollView->contentView()->frame()));
        clip->setDocumentView(other.get());
        other->selectRowIndexes(table->selectedRowIndexes(), false);
        clip->scrollToPoint(scrollView->contentView()->bounds().origin);
        other->tile();
        std::vector<std::string> lines = shown(*other);
        clip->setDocumentView(nullptr);
        return lines;
    }

    void commit()
    {
        // A failing ASSERT returns from this helper but not from the test that called it. The loop
        // then runs half a second of virtual time so that delayed work due in that span is done
        // before the layout is read.
        ASSERT_TRUE(facade->commitChanges());
        loop.run(0.5);
        window->layoutIfNeeded();
    }

    QuilloryTest::VirtualMainLoop loop;
    ContainerWrapper* container = nullptr;
    std::unique_ptr<Rows> rows;
    ObjPtr<Window> window;
    ObjPtr<ScrollView> scrollView;
    ObjPtr<TableView> table;
    ObjPtr<ActionCounter> observer;
    std::optional<IndexSet> notToRefresh;
    int groups = 0;
    std::vector<int> completions;
};

} // namespace

TEST_F(TableChangeTest, RandomCommitsGiveTheRowsOfAFreshTableInOneGroupEach)
{
    for (bool sectioned : {false, true}) {
        SCOPED_TRACE(sectioned ? "sections as header rows" : "plain rows");
        std::vector<ListWrapper*> lists{list("Home"), list("Work"), list("Trips")};
        ASSERT_TRUE(facade->commitChanges());
        show(sectioned ? static_cast<ContainerWrapper*>(facade->containerAnytime())
                       : static_cast<ContainerWrapper*>(facade->containerAllTasks()));
        // Fixed seeds, and remainders in place of library distributions, whose results are not
        // standardised, make a failing round come back the same on each run.
        std::mt19937 random(sectioned ? 11 : 5);
        std::vector<TaskWrapper*> tasks;
        int named = 0, groupsAtStart = groups;
        for (int round = 0; round < 80; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            for (int op = 1 + int(random() % 3); op > 0; --op) {
                // Below four tasks the step adds one without drawing a kind. Otherwise kinds 0 and
                // 1 add and only kind 2 deletes, two chances in six against one, so the table
                // tends to grow over the rounds.
                int kind = tasks.size() < 4 ? 0 : int(random() % 6);
                if (kind <= 1) {
                    tasks.push_back(task(lists[random() % lists.size()], ("t" + std::to_string(named++)).c_str()));
                } else if (kind == 2) {
                    size_t at = random() % tasks.size();
                    facade->deleteObject(tasks[at]);
                    // The pointer leaves the vector at once, since a later step of the same round
                    // could otherwise pick a deleted task.
                    tasks.erase(tasks.begin() + at);
                } else if (kind == 3) {
                    tasks[random() % tasks.size()]->setList(lists[random() % lists.size()]);
                } else if (kind == 4) {
                    TaskWrapper* t = tasks[random() % tasks.size()];
                    t->setTitle(t->title() + u"x"); // a new height too
                } else {
                    lists[random() % lists.size()]->list()->setOrderWeight(double(random() % 10));
                }
            }
            // The maximum with 1 avoids a remainder by zero while the container is empty. What was
            // really selected is read back below, not assumed to be this index.
            table->selectRowIndexes({int(random() % std::max<uint64_t>(1, container->objectsCount()))}, false);
            scrollView->contentView()->scrollToPoint({0, double(random() % 800)});
            window->layoutIfNeeded();
            int selected = table->selectedRow();
            int posts = observer->calls, groupsBefore = groups;
            size_t completionsBefore = completions.size();
            commit();
            // A commit that leaves the rows as they were may post nothing.
            posts = observer->calls - posts;
            ASSERT_LE(posts, 1) << "at most one change per commit";
            // A change may be applied without an animated group, but a group without a change
            // would be wrong; the completion, by contrast, runs exactly once per change.
            ASSERT_LE(groups - groupsBefore, posts);
            ASSERT_EQ(completions.size(), completionsBefore + posts);
            if (posts)
                EXPECT_EQ(completions.back(), selected);
            ASSERT_EQ(shown(*table), freshRows());
        }
        // Reloading on each change would also give the right rows, so this count proves that more
        // than half of the 80 rounds were animated.
        EXPECT_GT(groups - groupsAtStart, 40) << "most commits went through the animated group";
        EXPECT_EQ(rows->strayCells, 0) << "a refreshed cell shows the row it was made for";
        // Unregistered first, so the clean-up commit is not applied to this table, and reset so
        // that TearDown does not remove it a second time.
        container->removeChangeObserver(observer.get());
        observer.reset();
        for (TaskWrapper* t : tasks)
            facade->deleteObject(t);
        for (ListWrapper* l : lists)
            facade->deleteObject(l);
        ASSERT_TRUE(facade->commitChanges());
    }
}

TEST_F(TableChangeTest, RowsThatStayAreRefreshedInPlaceAndTheRowNotToRefreshIsLeftAlone)
{
    ListWrapper* home = list("Home");
    std::vector<TaskWrapper*> tasks;
    for (const char* title : {"a", "b", "c", "d"})
        tasks.push_back(task(home, title));
    ASSERT_TRUE(facade->commitChanges());
    show(facade->containerAllTasks());
    std::vector<View*> cells;
    for (int row = 0; row < 4; ++row)
        cells.push_back(table->viewAtColumn(0, row, false));

    // Animated: a task added at the end, two retitled, row 1 not to refresh.
    notToRefresh = IndexSet{1};
    // Clears the counts from building the table, so that what follows is caused by the commit
    // alone.
    rows->forget();
    tasks[0]->setTitle(u"a2");
    tasks[1]->setTitle(u"b2");
    task(home, "e");
    commit();
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(table->viewAtColumn(0, 0, false), cells[0]) << "refreshed, not made again";
    EXPECT_EQ(static_cast<Cell*>(cells[0])->text, u"a2");
    EXPECT_EQ(static_cast<Cell*>(cells[1])->text, u"b") << "the row not to refresh keeps its text";
    EXPECT_EQ(rows->validated.count(1), 0u);
    EXPECT_EQ(rows->validated.count(4), 0u) << "the inserted row is made, not refreshed";
    EXPECT_EQ(rows->heightsAsked.count(1), 0u);
    EXPECT_EQ(rows->cellsMade, (std::map<int, int>{{4, 1}}));

    // A moved row keeps its views, and they are refreshed too; rows the
    // commit left as they were are neither refreshed nor measured.
    ListWrapper* work = list("Work");
    commit();
    cells.clear();
    for (int row = 0; row < 5; ++row)
        cells.push_back(table->viewAtColumn(0, row, false));
    int groupsBefore = groups;
    notToRefresh.reset();
    rows->forget();
    // The rows go from a2, b2, c, d, e to b3, c2, d, e, a2: the first task moves to the end, so d
    // and e sit at rows 2 and 3 with their content untouched.
    tasks[0]->setList(work);
    tasks[1]->setTitle(u"b3");
    tasks[2]->setTitle(u"c2");
    commit();
    EXPECT_EQ(groups, groupsBefore + 1);
    EXPECT_EQ(table->viewAtColumn(0, 4, false), cells[0]) << "a2 went to the end with its cell";
    EXPECT_EQ(static_cast<Cell*>(cells[2])->text, u"c2");
    EXPECT_EQ(static_cast<Cell*>(cells[1])->text, u"b3");
    EXPECT_TRUE(rows->cellsMade.empty());
    for (int row : {2, 3}) {
        EXPECT_EQ(rows->validated.count(row), 0u) << "d and e did not change";
        EXPECT_EQ(rows->heightsAsked.count(row), 0u);
    }
    EXPECT_EQ(shown(*table), freshRows());
}

TEST_F(TableChangeTest, WithoutRowChangesTheTableIsReloadedOrRefreshed)
{
    TagWrapper* tag = facade->createNewTag();
    tag->setTitle(u"red");
    ASSERT_TRUE(facade->commitChanges());
    ContainerWrapper* tags = facade->containerTags();
    // Without this interface no row changes are available, so the flags of the container decide
    // between reloading and refreshing.
    ASSERT_EQ(tags->interfaceUI(), nullptr);
    show(tags);
    table->selectRowIndexes({0}, false);
    View* cell = table->viewAtColumn(0, 0, false);

    rows->forget();
    tag->setTitle(u"rose");
    commit();
    EXPECT_EQ(table->viewAtColumn(0, 0, false), cell) << "content only: refreshed in place";
    EXPECT_EQ(static_cast<Cell*>(cell)->text, u"rose");
    EXPECT_TRUE(rows->cellsMade.empty());

    facade->createNewTag()->setTitle(u"blue");
    commit();
    EXPECT_EQ(groups, 0);
    EXPECT_EQ(shown(*table), freshRows()) << "a new row: reloaded";
    EXPECT_EQ(completions, (std::vector<int>{0, 0}));
}

TEST_F(TableChangeTest, FlagsWithoutRowChangesChooseTheWay)
{
    // A container that says exactly which flags its change has.
    class Flagged : public QuilloryTest::ListContainer {
    public:
        bool objectCountDidChange() override { return count; }
        bool objectOrderDidChange() override { return order; }
        bool objectContentDidChange() override { return content; }
        bool count = false, order = false, content = false;
    };
    struct Case {
        const char* name;
        bool count, order, content;
        bool reloaded, refreshed;
    };
    // The order case sets content as well and expects a reload without a refresh, so a changed
    // order takes precedence over changed content.
    const Case cases[] = {
        {"count", true, false, false, true, false},
        {"order", false, true, true, true, false},
        {"content", false, false, true, false, true},
        {"nothing", false, false, false, false, false},
    };
    ListWrapper* home = list("Home");
    std::vector<ZFoundation::Object*> objects;
    for (const char* title : {"a", "b", "c"})
        objects.push_back(task(home, title)->task());
    ASSERT_TRUE(facade->commitChanges());
    auto flagged = adopt(new Flagged());
    flagged->setObjects(objects);
    auto wrapper = adopt(new ContainerWrapper(flagged.get(), facade->wrapperFactory()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows source(wrapper.get());
        ObjPtr<TableView> plain = makeTable(source);
        // Each title has one character, so the three rows are 27 high and 81 together without any
        // spacing, and a height of 200 leaves them all attached. That is why a reload makes 3
        // cells.
        plain->setFrameSize({200, 200});
        plain->tile();
        plain->selectRowIndexes({2}, false);
        // The first tiling made cells too; those counts have to go before the call under test.
        source.forget();
        flagged->count = c.count;
        flagged->order = c.order;
        flagged->content = c.content;
        std::vector<int> seen;
        // Row 0 is left out of a refresh, which therefore validates rows 1 and 2, but a reload
        // makes it again with the others.
        notToRefresh = IndexSet{0};
        applyContainerChangeToTable(wrapper.get(), notToRefresh, {}, [&](int row) { seen.push_back(row); }, *plain);
        EXPECT_EQ(seen, std::vector<int>{2});
        EXPECT_EQ(source.cellsMade.size(), c.reloaded ? 3u : 0u);
        std::map<int, int> refreshed;
        if (c.refreshed)
            refreshed = {{1, 1}, {2, 1}};
        EXPECT_EQ(source.validated, refreshed);
        EXPECT_EQ(source.heightsAsked.count(0), c.reloaded ? 1u : 0u) << "the row not to refresh keeps its height";
    }
    std::vector<int> seen;
    Rows source(wrapper.get());
    ObjPtr<TableView> plain = makeTable(source);
    applyContainerChangeToTable(nullptr, {}, {}, [&](int row) { seen.push_back(row); }, *plain);
    EXPECT_EQ(seen, std::vector<int>{-1}) << "no container: only the completion";
}
