/*
 * Lets a token field and its picker run on in-memory data. TestTokenField makes a TitlesPicker and
 * gives it two containers: the field's own chips, which receive picks, and the suggestions, which
 * supply the rows. A pick adds the object to the chips, and a TokenList tells its observers only
 * at the commit that follows. RowsLayout places the rows and TitleItem shows them. Objects are
 * shown and sized by title, but TokenList finds and removes them by pointer.
 */
#pragma once
// Small stand-ins for the token fields' collaborators: chips with a title,
// an in-memory list of chips that counts its commits and tells its
// observers after each, chip sizes by title, a renderer that records what
// it was asked to draw and draws a plain rounded chip, a picker of title
// rows and a token field that uses it.

#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/PickerControlConstants.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/PickerControl/CollectionViewBasedPickerViewController.h"
#include "Controls/PickerControl/PickerCollectionViewItem.h"
#include "Controls/PickerControl/PickerContainerInterface.h"
#include "Controls/TextualPickerView/TextualPickerConstants.h"
#include "Controls/TextualPickerView/TextualPickerView.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/Layer.h"
#include "Controls/TextualPickerView/TokenInterface.h"
#include "Foundation/FoundationClass.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/Color.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace PickerTest {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// The title is fixed at construction. Two tokens with equal titles remain different objects to
// TokenList.
class TitledToken : public ZFoundation::Object, public TokenInterface {
public:
    explicit TitledToken(std::u16string title) : _title(std::move(title)) {}
    const ZFoundation::FoundationClass* getClass() const override
    {
        // Built on the first call and shared by all instances, so each call returns the same
        // pointer.
        static ZFoundation::AbstractClass cls("PickerTestTitledToken", nullptr);
        return &cls;
    }
    std::u16string tokenTitle() const override { return _title; }

private:
    std::u16string _title;
};

// The title must not be null, as it is converted to a std::u16string.
inline ObjPtr<TitledToken> token(const char16_t* title) { return adopt(new TitledToken(title)); }

// Objects in one section; removing and adding change the list at once,
// commit tells the observers.
class TokenList : public ZFoundation::Object, public PickerContainerMutableInterface {
public:
    const ZFoundation::FoundationClass* getClass() const override
    {
        static ZFoundation::AbstractClass cls("PickerTestTokenList", nullptr);
        return &cls;
    }
    static ObjPtr<TokenList> of(std::initializer_list<const char16_t*> titles)
    {
        auto list = adopt(new TokenList);
        // Fills the list directly, without a commit, so a new list starts with commits at 0 and
        // its objects in the order of the titles.
        for (const char16_t* t : titles)
            list->objects.push_back(token(t));
        return list;
    }
    std::vector<std::u16string> titles() const
    {
        std::vector<std::u16string> out;
        // Every object must have a token title here: the optional is dereferenced with no
        // fallback.
        for (auto& o : objects)
            out.push_back(*tokenTitleOf(o.get()));
        return out;
    }

    void addObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action) override
    {
        // Removing first keeps one entry per observer. Registering again replaces the action and
        // moves the observer to the end of the calling order.
        removeObserver(observer);
        observers.emplace_back(observer, action);
    }
    void removeObserver(ZFoundation::Object* observer) override
    {
        std::erase_if(observers, [&](auto& o) { return o.first == observer; });
    }
    bool isEmpty() const override { return objects.empty(); }
    uint64_t objectsCount() const override { return objects.size(); }
    ObjPtr<ZFoundation::Object> objectAtIndex(uint64_t index) const override
    {
        // An index at or past the end gives null, so a caller may ask for a row that has just been
        // removed.
        return index < objects.size() ? ObjPtr<ZFoundation::Object>(objects[index]) : nullptr;
    }
    ObjPtr<ZFoundation::Object> objectAtIndexPath(const Kit::IndexPath& path) const override
    {
        // The sign is tested before the cast to unsigned. The path's section is ignored, since
        // there is only one.
        return path.item < 0 ? nullptr : objectAtIndex(uint64_t(path.item));
    }
    int64_t indexOfObject(const ZFoundation::Object* object) const override
    {
        // Compares pointers, not titles, and returns the first match if the object was added more
        // than once.
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].get() == object)
                return int64_t(i);
        return NotFound;
    }
    // No range check: the item number comes back as it is, even when no object is there.
    int64_t indexForIndexPath(const Kit::IndexPath& path) const override { return path.item; }
    Kit::IndexPath indexPathForIndex(uint64_t index) const override { return {0, int(index)}; }
    int64_t sectionsCount() const override { return 1; }
    std::pair<uint64_t, uint64_t> rangeForSection(uint64_t) const override { return {0, objects.size()}; }
    std::u16string sectionTitle(uint64_t) const override { return {}; }
    // Goes up on lock and down on unlock, so 0 means that the calls were balanced.
    void lockUI() override { ++locks; }
    void unlockUI() override { --locks; }
    // No row differences are offered, not even after a commit.
    std::optional<std::set<Kit::IndexPath>> rowsToInsert() const override { return std::nullopt; }
    std::optional<std::set<Kit::IndexPath>> rowsToRemove() const override { return std::nullopt; }
    // The query is only recorded; the objects are not filtered by it.
    void setQuery(const std::optional<std::u16string>& q) override { query = q; }

    ObjPtr<ZFoundation::Object> addObject(ZFoundation::Object* object) override
    {
        // Duplicates are not checked, so adding the same object twice gives two entries. Observers
        // hear nothing until commit.
        objects.push_back(ObjPtr<ZFoundation::Object>(object));
        return ObjPtr<ZFoundation::Object>(object);
    }
    ObjPtr<ZFoundation::Object> addObjectWithTitle(const std::u16string& title) override
    {
        // Makes a new token on each call, even when a chip with this title is already in the list.
        auto made = adopt(new TitledToken(title));
        objects.push_back(made);
        return made;
    }
    void removeObject(ZFoundation::Object* object) override
    {
        // Drops every entry that holds this object; an object that is not in the list changes
        // nothing.
        std::erase_if(objects, [&](auto& o) { return o.get() == object; });
    }
    void commit() override
    {
        // Counted before the observers run, so an action that reads commits already sees the new
        // value.
        ++commits;
        // Walks a copy, so an action may add or remove observers without upsetting the loop. An
        // observer removed during the round is still called in it.
        for (auto [observer, action] : std::vector(observers))
            action(observer);
    }

    std::vector<ObjPtr<ZFoundation::Object>> objects;
    // Observers are held as plain pointers in calling order, so each must be removed before it is
    // destroyed.
    std::vector<std::pair<ZFoundation::Object*, ObserverProxyTable::Action>> observers;
    std::optional<std::u16string> query;
    int commits = 0;
    int locks = 0;
};

// Chips of a fixed size unless their title is given its own.
class FixedTokenLayout : public TokenLayout {
public:
    explicit FixedTokenLayout(Kit::Size size = {40, 21}) : defaultSize(size) {}
    Kit::Size sizeOfToken(const ZFoundation::Object* token) override
    {
        // Looked up by title, so chips with equal titles share a size. An object without a title
        // is looked up under the empty string.
        auto it = sizes.find(tokenTitleOf(token).value_or(u""));
        return it == sizes.end() ? defaultSize : it->second;
    }
    Kit::Size defaultSize;
    std::map<std::u16string, Kit::Size> sizes;
};

// Chips as wide as their title in the renderer's font with the chip insets,
// `height` high.
class TitleWidthLayout : public TokenLayout {
public:
    // A height of 0 or less means that the height is taken from the text.
    explicit TitleWidthLayout(double height = 0) : _height(height) {}
    Kit::Size sizeOfToken(const ZFoundation::Object* token) override
    {
        Kit::AttributedString text(tokenTitleOf(token).value_or(u""), Kit::Font::systemFont(12));
        // The limits of 1e6 are far larger than a chip, so the title is measured in effect without
        // bounds.
        Kit::Size size = geom_sizeForWidth(text, 1e6, 1e6);
        const Kit::EdgeInsets& in = TextualPickerConstants::tokenInsets;
        // The text size is rounded up before the insets are added: a measured width of 30.2 counts
        // as 31 plus the left and right insets. A fixed height replaces the whole sum, insets
        // included.
        return {std::ceil(size.width) + in.left + in.right,
                _height > 0 ? _height : std::ceil(size.height) + in.top + in.bottom};
    }

private:
    double _height;
};

// The arguments of one drawToken call. An empty modal is kept apart from false, because the two
// are drawn differently.
struct DrawnToken {
    std::u16string title;
    bool selected = false;
    std::optional<bool> modal;
    Kit::Rect rect;
};

class RecordingRenderer : public TokenRenderer {
public:
    void drawToken(Kit::GraphicsContext& context, const ZFoundation::Object* token, bool selected,
                   std::optional<bool> modal, const Kit::Rect& rect) override
    {
        std::u16string title = tokenTitleOf(token).value_or(u"?");
        // Calls are appended in drawing order and not cleared here, so a test interested in one
        // pass clears the list before it.
        drawn.push_back({title, selected, modal, rect});
        Kit::Color fill = selected ? Kit::SystemColor::selectedContentBackground()
                                   : Kit::Color(Kit::RGBA{0.85, 0.87, 0.9, 1}, Kit::RGBA{0.3, 0.32, 0.36, 1});
        // True only when the optional holds false; an empty optional and true both keep the full
        // opacity.
        if (modal == false)
            fill = fill.withAlphaComponent(0.4);
        context.setFillColor(fill);
        Kit::BezierPath::roundedRect(rect, 3, 3).fill(context);
        Kit::TextAttributes look;
        look.foreground = selected ? Kit::Color(1, 1, 1) : Kit::SystemColor::label();
        Kit::drawAttributedString(context, Kit::AttributedString(title, Kit::Font::systemFont(12), look),
                                  rect.insetBy(3, 2));
    }
    std::vector<DrawnToken> drawn;
};

// Rows of the picker's row height with its gaps, across the whole width.
class RowsLayout : public Kit::CollectionViewLayout {
public:
    // Rebuilds all frames from the current counts. The size and frame queries below read only what
    // this stored, so it must run before them and again after the rows change.
    void prepare(const Kit::CollectionView& collectionView) override
    {
        _width = collectionView.frame().width();
        _frames.clear();
        double y = 0;
        for (int s = 0; s < collectionView.numberOfSections(); ++s) {
            // A section without items still gets its empty list, so that the position in _frames
            // stays equal to the section number.
            _frames.emplace_back();
            for (int i = 0; i < collectionView.numberOfItemsInSection(s); ++i) {
                // The gap goes before each row but the first, across section borders too, and none
                // follows the last. Three rows of height h with gap g start at 0, h+g and 2h+2g,
                // and the content is 3h+2g high.
                if (y > 0)
                    y += PickerControlConstants::rowSpacing;
                _frames.back().push_back({0, y, _width, PickerControlConstants::rowHeight});
                y += PickerControlConstants::rowHeight;
            }
        }
        _height = y;
    }
    Kit::Size contentSize() const override { return {_width, _height}; }
    std::vector<std::pair<Kit::IndexPath, Kit::Rect>> itemsInRect(const Kit::Rect& rect) const override
    {
        std::vector<std::pair<Kit::IndexPath, Kit::Rect>> out;
        for (size_t s = 0; s < _frames.size(); ++s)
            for (size_t i = 0; i < _frames[s].size(); ++i)
                if (Kit::rectsIntersect(rect, _frames[s][i]))
                    out.push_back({{int(s), int(i)}, _frames[s][i]});
        return out;
    }
    Kit::Rect frameForItem(const Kit::IndexPath& p) const override
    {
        // The section must be checked before the item, since the item test reads that section's
        // list. A path outside the layout gives an empty rectangle.
        if (p.section < 0 || size_t(p.section) >= _frames.size() || p.item < 0 ||
            size_t(p.item) >= _frames[size_t(p.section)].size())
            return {};
        return _frames[size_t(p.section)][size_t(p.item)];
    }
    // Rows span the whole width, so only a width other than that of the last prepare makes the
    // frames stale.
    bool shouldInvalidateForWidth(double width) const override { return width != _width; }

private:
    double _width = 0, _height = 0;
    std::vector<std::vector<Kit::Rect>> _frames;
};

// A row showing its object's chip title; highlighted rows are filled.
class TitleItem : public PickerCollectionViewItem {
public:
    void loadView() override
    {
        // The label starts at 6 and is 188 wide in a row of 200, which leaves 6 on either side.
        // Its width follows the row's when the row is resized.
        auto background = adopt(new BackgroundView({0, 0, 200, PickerControlConstants::rowHeight}));
        auto label = adopt(new ZXLabel({6, 2, 188, 17}));
        label->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable);
        background->addSubview(label.get());
        setTextField(label.get());
        setView(background.get());
    }
    void updateAppearance() override
    {
        PickerCollectionViewItem::updateAppearance();
        // Without a loaded view there is nothing to colour yet; show() calls this again once the
        // view exists.
        if (!isViewLoaded() || isHidden())
            return;
        // The cast relies on loadView having set a BackgroundView as the view.
        auto* background = static_cast<BackgroundView*>(view());
        // Both states set a fill and a text colour, so a row that loses its highlight also loses
        // the colours that came with it.
        background->setFillColor(isHighlighted() ? GlobalConstants::selectionNormalColor() : Kit::Color(0, 0, 0, 0));
        textField()->setTextColor(isHighlighted() ? Kit::Color(1, 1, 1) : Kit::SystemColor::label());
    }
    // Asks for the view first so that the text field exists before its text is set.
    void show(ZFoundation::Object* object)
    {
        (void)view();
        textField()->setText(tokenTitleOf(object).value_or(u"?"));
        updateAppearance();
    }
};

// A picker of rows with the objects' titles; picking records and commits nothing itself.
class TitlesPicker : public CollectionViewBasedPickerViewController {
public:
    std::string analyticsScreenName() const override { return "Titles Picker"; }
    ObjPtr<ZFoundation::Object> _pick(ZFoundation::Object* object) override
    {
        log.push_back("pick");
        // The object joins the chips at once, but their observers hear of it only through
        // _commitPick. Without chips the object is handed back unchanged.
        if (chips)
            return chips->addObject(object);
        return ObjPtr<ZFoundation::Object>(object);
    }
    void _commitPick(ZFoundation::Object*) override
    {
        log.push_back("commit");
        if (chips)
            chips->commit();
    }
    bool leavesSuggestionUnselected() const override { return leaves; }
    ObjPtr<PickerCollectionViewItem> itemForJumpAnimation(ZFoundation::Object* object) override
    {
        // Made directly rather than through the collection view, so it is independent of the rows
        // on screen.
        auto item = adopt(new TitleItem);
        item->show(object);
        item->setIsHighlighted(true);
        return item;
    }
    std::unique_ptr<Kit::CollectionViewLayout> defaultLayout() override { return std::make_unique<RowsLayout>(); }
    ObjPtr<PickerCollectionViewItem> instantiateCollectionViewItem(const Kit::IndexPath& indexPath) override
    {
        // The kind has to be registered before makeItem can use its name; the flag keeps this to
        // once per picker.
        if (!kindRegistered) {
            collectionView()->registerItemKind("TitleItem", [] { return adopt(new TitleItem); });
            kindRegistered = true;
        }
        ObjPtr<Kit::CollectionViewItem> made = collectionView()->makeItem("TitleItem", indexPath);
        // `made` keeps the item alive while the pointer of the narrower type is taken from it.
        ObjPtr<PickerCollectionViewItem> item(dynamic_cast<PickerCollectionViewItem*>(made.get()));
        if (auto* row = dynamic_cast<TitleItem*>(item.get()))
            row->show(container()->objectAtIndexPath(indexPath).get());
        return item;
    }

    // Where a pick goes: the token field's chips.
    PickerContainerMutableInterface* chips = nullptr;
    bool leaves = false;
    bool kindRegistered = false;
    // Holds "pick" and "commit" in the order of the calls, whether or not chips is set.
    std::vector<std::string> log;
};

// A token field whose picker is a TitlesPicker over `suggestions`, with an
// optional text limit; it counts the openings of its chip editor.
class TestTokenField : public TextualPickerView {
public:
    explicit TestTokenField(const Kit::Rect& frame = {0, 0, 240, 22}) : TextualPickerView(frame) {}
    ObjPtr<PickerViewController> instantiatePickerViewController() override
    {
        auto picker = adopt(new TitlesPicker);
        // The chips and the suggestions are read once, when the picker is made. Set both before
        // that, as a later change of either pointer does not reach this picker.
        picker->chips = container();
        picker->setContainer(suggestions);
        return picker;
    }
    std::optional<size_t> maximumTextLength() const override { return limit; }
    void openTokenEditor() override { ++editorOpenings; }
    // The cast holds because instantiatePickerViewController makes nothing but a TitlesPicker.
    TitlesPicker* picker() { return static_cast<TitlesPicker*>(pickerViewController()); }
    using TextualPickerView::completeText;

    // Not owned: the container has to outlive the pickers that use it.
    PickerContainerInterface* suggestions = nullptr;
    std::optional<size_t> limit;
    int editorOpenings = 0;
};

} // namespace PickerTest
