// The mouse-tracking and keyboard-enabled collection views, driven by real
// Qt pointer and key events, and a picture of a scrolled collection.
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/CollectionViews/KeyboardEnabledCollectionView.h"
#include "Controls/CollectionViews/MouseTrackingCollectionView.h"
#include "Controls/Scroller/ZXScroller.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/CollectionViewFlowLayout.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/ScrollView.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Joins section and item with a dot, so {2, 10} gives "2.10". The log entries and the card labels
// both use this form, and the expected strings in the tests are written in it.
std::string pathText(const IndexPath& p)
{
    return std::to_string(p.section) + "." + std::to_string(p.item);
}

// A rounded card that shows its index path; darker while hovered, blue when selected.
class CardItem : public CollectionViewItem {
public:
    // Builds the card and its label. The views go into the members first, because refresh()
    // colours the card through _card and does nothing while it is null.
    void loadView() override
    {
        _card = adopt(new BackgroundView());
        _card->setCornerRadius(6);
        _label = adopt(new Label());
        _label->setAutoresizingMask(AutoresizingMask::WidthSizable | AutoresizingMask::HeightSizable);
        _card->addSubview(_label.get());
        setView(_card.get());
        refresh();
    }
    // The base class goes first, since refresh() reads isSelected() to choose the colour.
    void setSelected(bool selected) override
    {
        CollectionViewItem::setSelected(selected);
        refresh();
    }
    void setHovered(bool hovered)
    {
        _hovered = hovered;
        refresh();
    }
    // A card that goes back for reuse drops its hover, or it would show the hover colour at its
    // next index path.
    void prepareForReuse() override { setHovered(false); }
    void show(const IndexPath& path)
    {
        // Called for its effect alone: _card and _label are null until loadView() has run, and the
        // next lines use both.
        view();
        _label->text = "Item " + pathText(path);
        // The label was created without a frame, so it is fitted to the card here; the
        // autoresizing mask only carries later size changes of the card over to it.
        _label->setFrame(_card->bounds());
        // The text is a plain member, so assigning it asks for no redraw.
        _label->setNeedsDisplay();
    }

    // These three are public because the picture test compares grabbed pixels with them.
    static Color selectedColor() { return {0.0, 0.48, 1.0, 1}; }
    static Color hoveredColor() { return {0.78, 0.84, 0.92, 1}; }
    static Color normalColor() { return {0.95, 0.95, 0.96, 1}; }

private:
    struct Label : View {
        bool isFlipped() const override { return true; }
        void drawRect(GraphicsContext& context, const Rect&) override
        {
            Rect b = bounds();
            context.painter().setPen(Qt::black);
            // The width shrinks by the same 10 points that the left edge moves in, so the right
            // edge stays at the bounds: a label 190 wide gets text from 10 to 190.
            context.painter().drawText(QRectF(b.minX() + 10, b.minY(), b.width() - 10, b.height()),
                                       Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(text));
        }
        std::string text;
    };
    void refresh()
    {
        // Selection wins over hover, and hover over the normal colour. The null check lets
        // setSelected() and setHovered() come before the view is loaded.
        if (_card)
            _card->setFillColor(isSelected() ? selectedColor() : _hovered ? hoveredColor() : normalColor());
    }
    ObjPtr<BackgroundView> _card;
    ObjPtr<Label> _label;
    bool _hovered = false;
};

// Serves as data source and delegate at once. Each number in counts is the item count of the
// section at that position, 0 being an empty section. The log keeps the delegate calls in the
// order they arrive, so a test can check sequence as well as content.
class Source : public CollectionViewDataSource, public MouseTrackingCollectionViewDelegate {
public:
    explicit Source(std::vector<int> counts) : counts(std::move(counts)) {}
    int numberOfSections(CollectionView&) override { return int(counts.size()); }
    int numberOfItemsInSection(CollectionView&, int section) override { return counts[section]; }
    ObjPtr<CollectionViewItem> itemForIndexPath(CollectionView& view, const IndexPath& path) override
    {
        // The cast below holds because the window registers "card" with a factory that makes a
        // CardItem.
        ObjPtr<CollectionViewItem> item = view.makeItem("card", path);
        static_cast<CardItem*>(item.get())->show(path);
        return item;
    }
    void collectionViewMouseEnteredItemAtIndexPath(MouseTrackingCollectionView& view, const IndexPath& p) override
    {
        // Logged before the lookup, so the log has the call even when no item view exists for that
        // index path, as can happen when it lies outside the visible part.
        log.push_back("enter " + pathText(p));
        if (auto* card = static_cast<CardItem*>(view.itemAtIndexPath(p)))
            card->setHovered(true);
    }
    void collectionViewMouseExitedItemAtIndexPath(MouseTrackingCollectionView& view, const IndexPath& p) override
    {
        log.push_back("exit " + pathText(p));
        if (auto* card = static_cast<CardItem*>(view.itemAtIndexPath(p)))
            card->setHovered(false);
    }
    void collectionViewDidSelectItems(CollectionView&, const std::set<IndexPath>& paths) override
    {
        // The set is sorted, so several selected paths are logged in ascending order.
        for (auto& p : paths)
            log.push_back("select " + pathText(p));
    }
    std::vector<int> counts;
    std::vector<std::string> log;
};

// The search results' part: arrows move the hover, Return selects it.
class KeyDrivenCollectionView : public MouseTrackingCollectionView {
public:
    bool acceptsFirstResponder() const override { return true; }
    // Keys without a use here go to the base class and from there on along the responder chain,
    // where KeyCatcher can note them.
    void keyDown(const Event& event) override
    {
        switch (event.keyCode()) {
        case KeyCode::DownArrow:
            hoverNextItem();
            break;
        case KeyCode::UpArrow:
            hoverPreviousItem();
            break;
        case KeyCode::Return:
        case KeyCode::Enter:
            // With nothing hovered selectHoveredItem() returns false, and the key must travel on
            // as if it had never been handled.
            if (!selectHoveredItem())
                MouseTrackingCollectionView::keyDown(event);
            break;
        default:
            MouseTrackingCollectionView::keyDown(event);
        }
    }
};

// Notes the keys that reach the end of the responder chain.
class KeyCatcher : public View {
public:
    using View::View;
    // Does not call the base class, so a key ends here. The view encloses the scroll view, which
    // puts it after the collection in the responder chain.
    void keyDown(const Event& event) override { keys.push_back(event.keyCode()); }
    std::vector<uint16_t> keys;
};

// A shown window holding a collection inside a scroll view inside a KeyCatcher, with one Source as
// data source and delegate. The collection type is the parameter, so the hover tests and the
// delete tests share one setup.
template <typename CollectionType>
struct CollectionWindow {
    CollectionWindow(std::vector<int> counts, Rect scrollFrame = {10, 10, 220, 150})
    {
        // This preference is static and outlasts the window, so the destructor clears it again;
        // otherwise later tests in the same process would inherit it.
        Scroller::setPreferredScrollerStyle(ScrollerStyle::Legacy);
        window = KitTest::shownWindow({100, 100, 300, 200});
        catcher = adopt(new KeyCatcher({0, 0, 300, 200}));
        window->contentView()->addSubview(catcher.get());
        scrollView = adopt(new ScrollView(scrollFrame));
        scrollView->setHasVerticalScroller(true);
        scrollView->setVerticalScroller(adopt(new ZXScroller({0, 0, 15, 100})).get());
        collection = adopt(new CollectionType());
        // The kind must be registered before the data source is asked for items, because
        // itemForIndexPath() requests "card" by name.
        collection->registerItemKind("card", [] { return adopt<CollectionViewItem>(new CardItem()); });
        auto layout = std::make_unique<CollectionViewFlowLayout>();
        // At 190 points wide only one item fits a row, so rows repeat every 30 points: 26 of item
        // and 4 of spacing. The tests' points and visible counts depend on these numbers.
        layout->setItemSize({190, 26});
        layout->setMinimumLineSpacing(4);
        layout->setSectionInset({4, 8, 4, 8});
        collection->setCollectionViewLayout(std::move(layout));
        source = std::make_unique<Source>(std::move(counts));
        scrollView->setDocumentView(collection.get());
        collection->setDataSource(source.get());
        collection->setDelegate(source.get());
        catcher->addSubview(scrollView.get());
        // Lays out at once, so that item frames exist when a test asks for them.
        window->layoutIfNeeded();
        // Parks the pointer outside the scroll view, which by default ends at x 230 and y 160, so
        // a test starts with nothing hovered.
        KitTest::movePointer(window.get(), {295, 195});
    }
    ~CollectionWindow() { Scroller::setPreferredScrollerStyle(std::nullopt); }

    // A point inside the item, in the collection view's coordinates.
    Point inside(const IndexPath& p, double dy = 10) const
    {
        // The frame comes from the layout, so this also works for an item scrolled out of sight.
        // dy must stay below the item height of 26 to remain inside.
        Rect frame = collection->frameForItemAtIndexPath(p);
        return {frame.minX() + 20, frame.minY() + dy};
    }

    ObjPtr<Window> window;
    ObjPtr<KeyCatcher> catcher;
    ObjPtr<ScrollView> scrollView;
    ObjPtr<CollectionType> collection;
    std::unique_ptr<Source> source;
};

using HoverWindow = CollectionWindow<KeyDrivenCollectionView>;
using DeleteWindow = CollectionWindow<KeyboardEnabledCollectionView>;

} // namespace

// Walks the pointer through items, a gap and out of the view, then sets the hover in code. Each
// change gives an exit for the old item before the enter for the new one.
TEST(MouseTrackingCollectionView, HoverFollowsTheMouse)
{
    HoverWindow w({4});
    auto& log = w.source->log;
    KitTest::movePointerTo(w.collection.get(), w.inside({0, 0}));
    // Ten points lower than before but still within the 26-point item, so the hovered index path
    // does not change.
    KitTest::movePointerTo(w.collection.get(), w.inside({0, 0}, 20));
    EXPECT_EQ(log, (std::vector<std::string>{"enter 0.0"})) << "moving within one item tells nothing";
    KitTest::movePointerTo(w.collection.get(), w.inside({0, 1}));
    Rect first = w.collection->frameForItemAtIndexPath({0, 1});
    // Two points below the item is the middle of the 4-point spacing, which belongs to no item.
    KitTest::movePointerTo(w.collection.get(), {first.minX() + 20, first.maxY() + 2});
    EXPECT_EQ(w.collection->mouseOverItemIndexPath(), std::nullopt) << "the gap between items";
    KitTest::movePointerTo(w.collection.get(), w.inside({0, 2}));
    KitTest::movePointer(w.window.get(), {295, 195});
    EXPECT_EQ(log, (std::vector<std::string>{"enter 0.0", "exit 0.0", "enter 0.1", "exit 0.1", "enter 0.2",
                                             "exit 0.2"}));
    // Setting the hover in code informs the delegate just as the pointer does, but only on a
    // change: six entries so far, and two equal calls add one.
    w.collection->setMouseOverItemIndexPath(IndexPath{0, 3});
    w.collection->setMouseOverItemIndexPath(IndexPath{0, 3});
    EXPECT_EQ(log.back(), "enter 0.3") << "the same index path again tells nothing";
    EXPECT_EQ(log.size(), 7u);
}

TEST(MouseTrackingCollectionView, ArrowKeysMoveTheHoverAcrossSectionsSkippingEmptyOnes)
{
    // The only items are 2.0, 2.1 and 4.0, so the hover has to cross empty sections at the front
    // and in the middle.
    HoverWindow w({0, 0, 2, 0, 1});
    auto& log = w.source->log;
    w.window->makeFirstResponder(w.collection.get());
    KitTest::keyClick(w.window.get(), Qt::Key_Up);
    EXPECT_TRUE(log.empty()) << "nothing hovers: Up does nothing";
    struct Step {
        Qt::Key key;
        std::optional<IndexPath> hover;
    };
    // Down with no hover starts at the first existing item, 2.0. The fourth step presses Down on
    // the last item and the seventh presses Up on the first; neither wraps around.
    const Step steps[] = {
        {Qt::Key_Down, IndexPath{2, 0}}, {Qt::Key_Down, IndexPath{2, 1}}, {Qt::Key_Down, IndexPath{4, 0}},
        {Qt::Key_Down, IndexPath{4, 0}}, {Qt::Key_Up, IndexPath{2, 1}},   {Qt::Key_Up, IndexPath{2, 0}},
        {Qt::Key_Up, IndexPath{2, 0}},
    };
    for (const Step& step : steps) {
        KitTest::keyClick(w.window.get(), step.key);
        EXPECT_EQ(w.collection->mouseOverItemIndexPath(), step.hover);
    }
    // Seven keys give nine entries: one enter for the first, an exit and an enter for each of the
    // four real moves, and nothing for the two at the ends.
    EXPECT_EQ(log, (std::vector<std::string>{"enter 2.0", "exit 2.0", "enter 2.1", "exit 2.1", "enter 4.0", "exit 4.0",
                                             "enter 2.1", "exit 2.1", "enter 2.0"}))
        << "the ends change nothing and tell nobody";
}

TEST(MouseTrackingCollectionView, ReturnSelectsTheHoverItemOnlyWhenThereIsOne)
{
    HoverWindow w({3, 40});
    auto& log = w.source->log;
    w.window->makeFirstResponder(w.collection.get());
    KitTest::keyClick(w.window.get(), Qt::Key_Return);
    EXPECT_EQ(w.catcher->keys, (std::vector<uint16_t>{KeyCode::Return})) << "unconsumed without a hover item";
    EXPECT_FALSE(w.collection->selectHoveredItem());
    // Item 30 starts 900 points below the first row of its section, far outside the 150-point
    // scroll view, so selecting it has to scroll.
    w.collection->setMouseOverItemIndexPath(IndexPath{1, 30});
    // Drops the "enter 1.30" that setting the hover has just logged.
    log.clear();
    // The keypad's Enter takes the same path as Return.
    KitTest::keyClick(w.window.get(), Qt::Key_Enter);
    // The one key is still the earlier Return; this one did not travel on.
    EXPECT_EQ(w.catcher->keys.size(), 1u) << "consumed";
    EXPECT_EQ(w.collection->selectionIndexPaths(), (std::set<IndexPath>{{1, 30}}));
    // The selection is reported while the item is still hovered, and the hover ends after it.
    EXPECT_EQ(log, (std::vector<std::string>{"select 1.30", "exit 1.30"}));
    EXPECT_EQ(w.collection->mouseOverItemIndexPath(), std::nullopt);
    Rect item = w.collection->frameForItemAtIndexPath({1, 30});
    Rect visible = w.scrollView->documentVisibleRect();
    // Compared by midpoints with half a point of tolerance, so a scroll offset rounded to whole
    // points still passes.
    EXPECT_NEAR(item.midY(), visible.midY(), 0.5) << "scrolled to the centre";
}

TEST(KeyboardEnabledCollectionView, DeleteKeysAskTheDelegate)
{
    // Adds the delete request to the ordinary Source, which does not implement it; the last part
    // of the test needs that difference.
    struct Deleting : Source, KeyboardEnabledCollectionViewDelegate {
        using Source::Source;
        void collectionViewDidRequestDelete(KeyboardEnabledCollectionView&) override { ++requests; }
        int requests = 0;
    };
    DeleteWindow w({3});
    Deleting deleting({3});
    // Deleting is a delegate through both of its bases, so the cast names the one whose pointer is
    // passed.
    w.collection->setDelegate(static_cast<KeyboardEnabledCollectionViewDelegate*>(&deleting));
    w.window->makeFirstResponder(w.collection.get());
    KitTest::keyClick(w.window.get(), Qt::Key_Backspace);
    KitTest::keyClick(w.window.get(), Qt::Key_Delete);
    EXPECT_EQ(deleting.requests, 2);
    // With neither target nor sender given, the action has to find the collection through the
    // application's own routing; it counts as a third request.
    EXPECT_TRUE(Application::shared()->sendAction(Selector("deleteBackward:"), nullptr, nullptr));
    EXPECT_EQ(deleting.requests, 3);

    // Source takes no delete requests. The key is still consumed: the count stays at 3 and the
    // catcher sees nothing.
    w.collection->setDelegate(w.source.get());
    KitTest::keyClick(w.window.get(), Qt::Key_Backspace);
    EXPECT_EQ(deleting.requests, 3);
    EXPECT_TRUE(w.catcher->keys.empty()) << "a delegate that does not take the request: nothing happens";
}

TEST(KeyboardEnabledCollectionView, AnnouncesBecomingAndResigningFirstResponder)
{
    DeleteWindow w({3});
    struct Focusable : View {
        using View::View;
        bool acceptsFirstResponder() const override { return true; }
    };
    // Both views start at x 240, right of the scroll view's edge at 230, so a click on them cannot
    // land on the collection.
    auto field = adopt(new Focusable({240, 10, 50, 50}));
    auto other = adopt(new Focusable({240, 100, 50, 50}));
    w.catcher->addSubview(field.get());
    w.catcher->addSubview(other.get());
    std::vector<std::string> posts;
    Platform::NotificationObservation became, resigned;
    // Both observations name this collection as the sender and write to one list, so the order of
    // the two notifications is checked too.
    became.observe(CollectionViewDidBecomeFirstResponderNotification, w.collection.get(),
                   [&](const std::string& name, const void*) { posts.push_back(name); });
    resigned.observe(CollectionViewDidResignFirstResponderNotification, w.collection.get(),
                     [&](const std::string& name, const void*) { posts.push_back(name); });

    KitTest::click(w.collection.get(), w.inside({0, 1}));
    EXPECT_EQ(posts, (std::vector<std::string>{"CollectionViewDidBecomeFirstResponder"}));
    // The first click takes the focus from the collection and posts the resignation; the second
    // only moves it between the two fields.
    KitTest::click(field.get(), {10, 10});
    KitTest::click(other.get(), {10, 10});
    EXPECT_EQ(posts, (std::vector<std::string>{"CollectionViewDidBecomeFirstResponder",
                                               "CollectionViewDidResignFirstResponder"}))
        << "changes between other views post nothing";

    // Out of the window it observes nothing; back in, it does again.
    w.window->makeFirstResponder(w.collection.get());
    posts.clear();
    // The window struct keeps its own references, so the scroll view and the collection survive
    // removal and can be added back below.
    w.scrollView->removeFromSuperview();
    EXPECT_TRUE(posts.empty()) << "leaving the window stops the observation before the first responder goes";
    w.window->makeFirstResponder(field.get());
    EXPECT_TRUE(posts.empty());
    w.catcher->addSubview(w.scrollView.get());
    w.window->makeFirstResponder(w.collection.get());
    EXPECT_EQ(posts, (std::vector<std::string>{"CollectionViewDidBecomeFirstResponder"}));
}

TEST(MouseTrackingCollectionView, PictureOfAScrolledCollectionWithHoverAndSelection)
{
    // The scroll view is larger here but ends at x 250 and y 190, which still leaves the parked
    // pointer outside it.
    HoverWindow w({6, 0, 60}, {10, 10, 240, 180});
    w.collection->setBackgroundColor(Color(0.16, 0.17, 0.2, 1));
    // A dark panel behind, where the slot-less scroller shows it.
    auto panel = adopt(new BackgroundView({0, 0, 300, 200}));
    panel->setFillColor(Color(0.1, 0.1, 0.12, 1));
    // Taken out and added again after the panel, because later subviews draw over earlier ones.
    w.scrollView->removeFromSuperview();
    w.catcher->addSubview(panel.get());
    w.catcher->addSubview(w.scrollView.get());
    // Selecting without a scroll position leaves the scrolling to the next line.
    w.collection->selectItemsAtIndexPaths({{2, 8}}, CollectionViewScrollPosition::None);
    // With 2.5 at the top, 180 points hold six 30-point rows, 2.5 to 2.10. That brings the
    // selected 2.8, the plain 2.9 and the hovered 2.10 into the picture.
    w.collection->scrollToItemsAtIndexPaths({{2, 5}}, CollectionViewScrollPosition::Top);
    w.window->layoutIfNeeded();
    IndexPath hovered{2, 10};
    KitTest::movePointerTo(w.collection.get(), w.inside(hovered));
    EXPECT_EQ(w.collection->mouseOverItemIndexPath(), hovered);
    // The pointer visits the scroller and returns, so the picture shows a hover that was lost and
    // regained.
    KitTest::movePointerTo(w.scrollView->verticalScroller(), {7, 20});
    KitTest::movePointerTo(w.collection.get(), w.inside(hovered));
    // Lets pending repaints run before the window is grabbed.
    QCoreApplication::processEvents();
    QImage image = w.window->host()->grab().toImage();
    EXPECT_TRUE(KitTest::savePicture(image, "collection-view"));

    auto shows = [&](const IndexPath& p, const Color& color) {
        // Three points below the item's top keeps the sample above the vertically centred text, so
        // it meets plain card colour. The point goes from collection to window coordinates and
        // then to Qt's.
        Point inWindow = w.collection->convertPointToView(w.inside(p, 3), nullptr);
        QPoint q = KitTest::qtPoint(w.window.get(), inWindow);
        return KitTest::pixelIs(image, q.x(), q.y(), color.qColor(), 2);
    };
    EXPECT_TRUE(shows({2, 8}, CardItem::selectedColor()));
    EXPECT_TRUE(shows(hovered, CardItem::hoveredColor()));
    EXPECT_TRUE(shows({2, 9}, CardItem::normalColor()));
    // Six full rows fit, and the limit leaves room for one more that is partly visible, out of 66
    // items in all.
    EXPECT_LE(w.collection->visibleItems().size(), 7u) << "views only for what shows";
}
