// Rows are one vector in row order; a row carries its height, its selection
// and, while attached, its views, so batch updates move all of it together.
// Row tops are prefix sums rebuilt after each change of heights or rows, so
// finding the rows of a rectangle is a binary search.
#include "Platform/Kit/TableView.h"

#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/ClipView.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/Window.h"

#include <algorithm>
#include <cmath>

namespace Kit {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(TableView, View)

namespace {
// The pool of the table's own row views.
const std::string kPlainRowView = "\x01TableRowView";
} // namespace

TableView::TableView(const Rect& frame) : View(frame)
{
    // _offsets holds one entry more than there are rows and starts with 0, so _offsets.back() is
    // the total height even of an empty table.
    _offsets.push_back(0);
    _offsetsValid = true;
    registerViewFactory(kPlainRowView, [] { return ObjPtr<View>(adopt(new TableRowView())); });
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    _dataSource = dataSource;
    reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    _delegate = delegate;
    // Without a data source the table has no rows to ask the new delegate about; setDataSource()
    // reloads once there is one.
    if (_dataSource)
        reloadData();
}

void TableView::setRowHeight(double height)
{
    _rowHeight = std::max(0.0, height);
    // Rows the delegate sizes itself are forgotten too, as only asking again tells which rows use
    // the default height.
    for (int i = 0; i < numberOfRows(); ++i)
        forgetHeight(_rows[i], i);
    tile();
}

void TableView::setFloatsGroupRows(bool floats)
{
    _floatsGroupRows = floats;
    tile();
}

void TableView::setBackgroundColor(std::optional<Color> color)
{
    _background = color;
    setNeedsDisplay();
}

// ---- views by identifier

void TableView::registerViewFactory(const std::string& identifier, std::function<ObjPtr<View>()> factory)
{
    // Registering an identifier again replaces its factory, but views already in the pool are
    // still handed out first.
    _factories[identifier] = std::move(factory);
}

ObjPtr<View> TableView::makeViewWithIdentifier(const std::string& identifier)
{
    // A pooled view is taken out of the pool as it is handed out, so no two rows get the same one.
    // It keeps its entry in _identifiers, so only views fresh from a factory are recorded below.
    if (auto& pool = _pool[identifier]; !pool.empty()) {
        ObjPtr<View> view = pool.back();
        pool.pop_back();
        return view;
    }
    auto factory = _factories.find(identifier);
    if (factory == _factories.end())
        return {};
    ObjPtr<View> view = factory->second();
    if (view)
        _identifiers[view.get()] = identifier;
    return view;
}

std::string TableView::identifierOfView(const View* view) const
{
    auto found = _identifiers.find(view);
    // The name of the table's own pool is internal and is reported as no identifier.
    return found == _identifiers.end() || found->second == kPlainRowView ? std::string() : found->second;
}

void TableView::recycle(const ObjPtr<View>& view)
{
    if (!view)
        return;
    view->removeFromSuperview();
    // Only views made by makeViewWithIdentifier() have an identifier and so a pool to go back to.
    // A view the delegate built itself is just taken out of its superview.
    auto found = _identifiers.find(view.get());
    if (found == _identifiers.end())
        return;
    // A row view may come back faded out by a removal animation or still selected. It is reset
    // before it enters the pool, so that its next row does not start out invisible or highlighted.
    if (auto* rowView = dynamic_cast<TableRowView*>(view.get())) {
        rowView->setAlphaValue(1);
        rowView->setSelected(false);
        rowView->prepareForReuse();
    }
    _pool[found->second].push_back(view);
}

// ---- rows and heights

double TableView::heightFromDelegate(int row)
{
    double height = _delegate ? _delegate->heightOfRow(*this, row) : -1;
    // A negative answer asks for the default height, while 0 is a real height and is kept.
    return height < 0 ? _rowHeight : height;
}

bool TableView::isGroupRowAt(int row)
{
    return _delegate && _delegate->isGroupRow(*this, row);
}

void TableView::forgetHeight(Row& row, int index)
{
    _offsetsValid = false;
    // _unmeasured counts the rows whose heightKnown is false, so a row forgotten twice must be
    // counted once. The old height stays in the row, and measure() compares the new one with it.
    if (!row.heightKnown)
        return;
    row.heightKnown = false;
    ++_unmeasured;
    _firstUnmeasured = std::min(_firstUnmeasured, index);
}

void TableView::measure()
{
    int count = numberOfRows();
    // Starts at the lowest row that may be unmeasured and stops when none are left. If rows 7 and
    // 9 of 1000 were forgotten, the delegate is asked about those two and the loop ends after row
    // 9.
    for (int i = _firstUnmeasured; _unmeasured > 0 && i < count; ++i) {
        Row& row = _rows[i];
        if (row.heightKnown)
            continue;
        double height = heightFromDelegate(i);
        bool group = isGroupRowAt(i);
        // A height that comes back unchanged does not move the rows below it, so the sums built so
        // far stay good.
        if (height != row.height || group != row.group)
            offsetsChangeFrom(i);
        // Adds the difference, since the row may have been counted already: a group row that
        // becomes a plain one counts as -1, an unchanged one as 0.
        _groupRows += int(group) - int(row.group);
        row.height = height;
        row.group = group;
        row.heightKnown = true;
        --_unmeasured;
    }
    // Every row from the first unmeasured one on has been seen.
    _unmeasured = 0;
    _firstUnmeasured = count;
    recomputeOffsets();
}

void TableView::recomputeOffsets()
{
    int count = numberOfRows();
    _offsets.resize(size_t(count) + 1);
    _offsets[0] = 0;
    // Entries up to _offsetsFrom are kept and only the later ones summed again. With heights 20,
    // 30, 20 the offsets are 0, 20, 50, 70; if row 1 grows to 40, the loop starts at 1 and writes
    // 60 and 80.
    for (int i = std::max(0, _offsetsFrom); i < count; ++i)
        _offsets[i + 1] = _offsets[i] + _rows[i].height;
    _offsetsFrom = count;
    _offsetsValid = true;
}

void TableView::reloadData()
{
    // The data source and the delegate are called from here on and may let go of the table, so a
    // reference is held until the method returns.
    ObjPtr<TableView> keep(this);
    int count = _dataSource ? std::max(0, _dataSource->numberOfRowsInTableView(*this)) : 0;
    // Rows may have moved since _attached was last brought up to date.
    for (int row = 0; row < numberOfRows(); ++row)
        if (_rows[row].slot >= 0)
            detach(row);
    _attached.clear();
    bool lostSelection = false;
    // The rows about to be cut off are taken out of the running counts first, because resize()
    // drops them without a trace.
    for (int i = count; i < int(_rows.size()); ++i) {
        lostSelection = lostSelection || _rows[i].selected;
        _selectedCount -= int(_rows[i].selected);
        _groupRows -= int(_rows[i].group);
    }
    // Rows below the new count keep their Row, so selection and anchor stay with the index,
    // whatever data now stands there. Only heights and group flags are asked for again.
    _rows.resize(count);
    for (Row& row : _rows) {
        row.heightKnown = false;
        row.insertAnimation = TableViewAnimation::None;
    }
    _unmeasured = count;
    _firstUnmeasured = 0;
    _offsetsFrom = 0;
    _rowsChangedInBatch = false;
    _offsetsValid = false;
    _floating = -1;
    tile();
    if (lostSelection)
        selectionChanged();
}

void TableView::reloadDataForRows(const IndexSet& rows)
{
    // Only attached rows have a cell to replace; the others ask the delegate when they are
    // attached. Heights are not measured again here.
    for (int row : rows)
        if (row >= 0 && row < numberOfRows() && _rows[row].slot >= 0)
            makeCell(row);
}

void TableView::noteHeightOfRowsWithIndexesChanged(const IndexSet& rows)
{
    // Going through a batch lets applyUpdates() slide the rows to their new places when an
    // animation group is current.
    beginUpdates();
    for (int row : rows)
        if (row >= 0 && row < numberOfRows())
            forgetHeight(_rows[row], row);
    endUpdates();
}

// Compares the data source's count with the rows held and adds or drops rows at the end only.
// Going from 5 rows to 8 inserts 5, 6 and 7; going from 8 to 5 removes the same three.
void TableView::noteNumberOfRowsChanged()
{
    int count = _dataSource ? std::max(0, _dataSource->numberOfRowsInTableView(*this)) : 0;
    beginUpdates();
    if (count > numberOfRows()) {
        IndexSet added;
        for (int i = numberOfRows(); i < count; ++i)
            added.insert(i);
        insertRows(added, TableViewAnimation::None);
    } else if (count < numberOfRows()) {
        IndexSet gone;
        for (int i = count; i < numberOfRows(); ++i)
            gone.insert(i);
        removeRows(gone, TableViewAnimation::None);
    }
    endUpdates();
}

// ---- batch updates

void TableView::beginUpdates()
{
    ++_updateDepth;
}

void TableView::endUpdates()
{
    // The depth is lowered inside the condition, so only the outermost call goes on, and a call
    // without a matching beginUpdates() is ignored. The depth is already 0 when applyUpdates()
    // runs, which its tile() needs in order to do anything.
    if (_updateDepth == 0 || --_updateDepth > 0)
        return;
    applyUpdates();
}

void TableView::insertRows(const IndexSet& rows, TableViewAnimation animation)
{
    beginUpdates();
    // Row k of the result is new when k is in the set, else the next old
    // row; indexes past the end of the list as it grows are left out.
    IndexSet valid;
    for (int index : rows) {
        if (index < 0)
            continue;
        // The bound grows with each accepted index: a table of 3 rows takes {3, 4}, but of {3, 5}
        // only the 3. The set is in ascending order, so nothing after the first index out of range
        // can fit either.
        if (size_t(index) > _rows.size() + valid.size())
            break;
        valid.insert(index);
    }
    // From the back: the old rows after each new one move up as one block.
    size_t old = _rows.size();
    _rows.resize(old + valid.size());
    size_t end = _rows.size();
    // Inserting {1, 3} into A B C makes room for five rows. C moves to 4 and a new row takes 3,
    // then B moves to 2 and a new row takes 1. Going from the back, no old row is overwritten
    // before it has moved.
    for (auto it = valid.rbegin(); it != valid.rend(); ++it) {
        size_t index = size_t(*it);
        size_t count = end - index - 1;
        std::move_backward(_rows.begin() + ptrdiff_t(old - count), _rows.begin() + ptrdiff_t(old),
                           _rows.begin() + ptrdiff_t(end));
        old -= count;
        end = index;
        _rows[index] = Row();
        _rows[index].insertAnimation = animation;
    }
    if (!valid.empty()) {
        // Fresh rows have no height yet, so they count as unmeasured, and the offsets are rebuilt
        // from the first of them on.
        int first = *valid.begin();
        _unmeasured += int(valid.size());
        _firstUnmeasured = std::min(_firstUnmeasured, first);
        offsetsChangeFrom(first);
        _rowsChangedInBatch = true;
    }
    endUpdates();
}

void TableView::removeRows(const IndexSet& rows, TableViewAnimation animation)
{
    beginUpdates();
    // Negative indexes are skipped and those past the end ignored. Rows from the first removed one
    // on shift down, so an unmeasured row among them may now stand at a lower index than
    // _firstUnmeasured says.
    if (auto first = rows.lower_bound(0); first != rows.end() && *first < numberOfRows()) {
        _firstUnmeasured = std::min(_firstUnmeasured, *first);
        offsetsChangeFrom(*first);
        _rowsChangedInBatch = true;
    }
    // The rows between removed ones move down as blocks.
    size_t kept = 0, from = 0;
    // kept is where the next surviving row goes, and from is where the block not yet moved begins.
    // Removing {1, 3} from A B C D E keeps A, moves C to 1 and then E to 2, and the tail is
    // erased.
    for (auto next = rows.lower_bound(0); next != rows.end() && size_t(*next) < _rows.size(); ++next) {
        size_t index = size_t(*next);
        Row& row = _rows[index];
        if (row.slot >= 0) {
            Slot& slot = _slots[row.slot];
            // The views leave the slot but stay in the view tree, so applyUpdates() can animate
            // them out or recycle them. The slot itself is free for another row at once.
            _leaving.push_back({std::move(slot.rowView), std::move(slot.cell), int(index), animation});
            _freeSlots.push_back(row.slot);
        }
        _removedSelected = _removedSelected || row.selected;
        _selectedCount -= int(row.selected);
        _groupRows -= int(row.group);
        // A row removed before it was measured must leave the count too, or measure() would go on
        // looking for it.
        _unmeasured -= int(!row.heightKnown);
        std::move(_rows.begin() + ptrdiff_t(from), _rows.begin() + ptrdiff_t(index), _rows.begin() + ptrdiff_t(kept));
        kept += index - from;
        from = index + 1;
    }
    std::move(_rows.begin() + ptrdiff_t(from), _rows.end(), _rows.begin() + ptrdiff_t(kept));
    kept += _rows.size() - from;
    _rows.erase(_rows.begin() + kept, _rows.end());
    endUpdates();
}

// to is the row's index after the move: moving 1 to 3 in A B C D gives A C D B. The Row moves
// whole, so its selection, height and views go with it.
void TableView::moveRow(int from, int to)
{
    if (from < 0 || from >= numberOfRows() || to < 0 || to >= numberOfRows() || from == to)
        return;
    beginUpdates();
    _firstUnmeasured = std::min(_firstUnmeasured, std::min(from, to));
    offsetsChangeFrom(std::min(from, to));
    _rowsChangedInBatch = true;
    if (from < to)
        std::rotate(_rows.begin() + from, _rows.begin() + from + 1, _rows.begin() + to + 1);
    else
        std::rotate(_rows.begin() + to, _rows.begin() + from, _rows.begin() + from + 1);
    endUpdates();
}

void TableView::applyUpdates()
{
    ObjPtr<TableView> keep(this);
    if (_dataSource && _dataSource->numberOfRowsInTableView(*this) != numberOfRows()) {
        // The batch does not match the data: show the data as it is.
        bool lost = std::exchange(_removedSelected, false);
        for (Leaving& gone : _leaving) {
            recycle(gone.cell);
            recycle(gone.rowView);
        }
        _leaving.clear();
        int selected = numberOfSelectedRows();
        reloadData();
        // reloadData() reports the selection itself when it drops a selected row, and the count
        // then falls. An unchanged count means it has not done so, and the selected rows removed
        // in the batch are still to be reported.
        if (lost && selected == numberOfSelectedRows())
            selectionChanged();
        return;
    }
    // Without rows that came, went or moved the attached rows stand where they were.
    bool rowsChanged = std::exchange(_rowsChangedInBatch, false);
    // During the batch _attached kept the old indexes. It is rebuilt from the slots, which moved
    // along with their rows.
    if (rowsChanged) {
        _attached.clear();
        for (int i = 0; i < numberOfRows(); ++i)
            if (_rows[i].slot >= 0)
                _attached.insert(i);
    }
    measure();

    const AnimationContext& context = AnimationContext::current();
    bool animate = context.group() && context.duration() > 0;
    // Rows in sight before and after slide from their old frames to the new.
    std::map<int, Rect> oldFrames;
    // The frames are read before tile() places the rows, while the views still stand at their old
    // positions. The keys are the new indexes, so each view can be matched to its new frame
    // afterwards.
    for (int row : _attached)
        oldFrames[row] = rowViewOf(_rows[row])->frame();
    tile();
    for (int row : _attached) {
        Row& r = _rows[row];
        TableViewAnimation insertAnimation = std::exchange(r.insertAnimation, TableViewAnimation::None);
        TableRowView* rowView = rowViewOf(r);
        Rect target = rowView->frame();
        auto old = oldFrames.find(row);
        if (!animate)
            continue;
        if (old != oldFrames.end()) {
            if (old->second != target) {
                // tile() has already put the view at its target, so it is set back to the old
                // frame first and animated from there.
                rowView->setFrame(old->second);
                animator(rowView).setFrame(target);
            }
        } else if (insertAnimation == TableViewAnimation::SlideDown || insertAnimation == TableViewAnimation::SlideUp) {
            // SlideDown starts one row height before the target and SlideUp one after it. A row of
            // height 20 bound for y 100 starts at 80 or at 120, invisible, and fades in on the
            // way.
            double shift = insertAnimation == TableViewAnimation::SlideDown ? -target.height() : target.height();
            rowView->setFrame(target.offsetBy(0, shift));
            rowView->setAlphaValue(0);
            animator(rowView).setFrame(target);
            animator(rowView).setValue("alphaValue", 1.0);
        } else if (insertAnimation != TableViewAnimation::None) {
            rowView->setAlphaValue(0);
            animator(rowView).setValue("alphaValue", 1.0);
        }
    }
    // Rows inserted out of sight were not handled above. If they kept their animation, a later
    // batch that brings them into view would play it.
    if (rowsChanged)
        for (Row& r : _rows)
            r.insertAnimation = TableViewAnimation::None;

    // Removed rows that animate go when their animations end, the others now.
    std::vector<Leaving> leaving;
    for (Leaving& gone : _leaving) {
        // The delegate is told now, even if the view stays on screen to fade out. The row is -1
        // because it has no index in the new list.
        if (_delegate)
            _delegate->didRemoveRowView(*this, *gone.rowView, -1);
        if (animate && gone.animation != TableViewAnimation::None) {
            leaving.push_back(std::move(gone));
        } else {
            recycle(gone.cell);
            recycle(gone.rowView);
        }
    }
    _leaving.clear();
    if (!leaving.empty()) {
        // The completion holds a reference to the table and a copy of the list, so the views are
        // still there to be recycled when the animation ends.
        AnimationContext::runAnimationGroup(
            [&](AnimationContext&) {
                for (Leaving& gone : leaving) {
                    Rect frame = gone.rowView->frame();
                    if (gone.animation == TableViewAnimation::SlideUp)
                        animator(gone.rowView.get()).setFrame(frame.offsetBy(0, -frame.height()));
                    else if (gone.animation == TableViewAnimation::SlideDown)
                        animator(gone.rowView.get()).setFrame(frame.offsetBy(0, frame.height()));
                    animator(gone.rowView.get()).setValue("alphaValue", 0.0);
                }
            },
            [keep, leaving] {
                for (const Leaving& gone : leaving) {
                    keep->recycle(gone.cell);
                    keep->recycle(gone.rowView);
                }
            });
    }
    if (std::exchange(_removedSelected, false))
        selectionChanged();
}

// ---- geometry and tiling

Rect TableView::rowFrame(int row) const
{
    return {0, _offsets[row], frame().width(), _rows[row].height};
}

Rect TableView::rectOfRow(int row) const
{
    // This const method cannot measure, so it returns an empty rectangle while the offsets are out
    // of date.
    if (row < 0 || row >= numberOfRows() || !_offsetsValid)
        return {};
    return rowFrame(row);
}

std::pair<int, int> TableView::rowsInRect(const Rect& rect) const
{
    if (!_offsetsValid || _rows.empty() || rect.height() < 0)
        return {0, 0};
    // Row i spans [_offsets[i], _offsets[i + 1]).
    int first = int(std::upper_bound(_offsets.begin() + 1, _offsets.end(), rect.minY()) - (_offsets.begin() + 1));
    // first is the first row whose bottom lies below the rectangle's top, last the last row whose
    // top lies above its bottom; rows that merely touch an edge are left out. With offsets 0, 20,
    // 40, 60, a rectangle from 20 to 45 gives first 1 and last 2, so {1, 2}.
    int last = int(std::lower_bound(_offsets.begin(), _offsets.end() - 1, rect.maxY()) - _offsets.begin()) - 1;
    if (first >= numberOfRows() || last < first)
        return {first, 0};
    return {first, last - first + 1};
}

int TableView::rowAtPoint(Point point) const
{
    if (!_offsetsValid || point.x < 0 || point.x >= frame().width())
        return -1;
    // Takes the last row whose top is at or above the point. With offsets 0, 20, 20, 40, a point
    // at y 20 hits row 2 and passes over row 1, which has no height.
    int row = int(std::upper_bound(_offsets.begin(), _offsets.end(), point.y) - _offsets.begin()) - 1;
    return row >= 0 && row < numberOfRows() && point.y < _offsets[row + 1] ? row : -1;
}

void TableView::scrollRowToVisible(int row)
{
    if (row < 0 || row >= numberOfRows())
        return;
    tile();
    if (ScrollView* scrollView = enclosingScrollView(this))
        scrollView->scrollRectToVisible(rowFrame(row));
}

void TableView::ensureWidth()
{
    // Inside a clip view the table takes the clip's width and at least its height. Three rows of
    // 20 in a clip 200 high make the table 200 high, so clicks below the last row still reach it.
    auto* clip = dynamic_cast<ClipView*>(superview());
    double width = clip ? clip->bounds().width() : frame().width();
    if (!_offsetsValid)
        measure();
    double height = _offsets.back();
    if (clip)
        height = std::max(height, clip->bounds().height());
    Size old = frame().size;
    // Without this return the clip view would be told of a frame change on every tile(), even
    // while scrolling.
    if (old == Size{width, height})
        return;
    setFrameSize({width, height});
    if (clip)
        clip->documentFrameDidChange();
    if (old.width != width && _delegate)
        _delegate->columnDidResize(*this);
}

int TableView::floatingGroupRow(const Rect& visible)
{
    if (!_floatsGroupRows || _groupRows == 0 || visible.isEmpty())
        return -1;
    auto [first, count] = rowsInRect(visible);
    // Walks up from the first visible row to the nearest group row, the header of the section in
    // view. It floats only if its top has scrolled out; one still at or below the visible top
    // stays an ordinary row.
    for (int i = std::min(first, numberOfRows() - 1); i >= 0; --i)
        if (_rows[i].group)
            return _offsets[i] < visible.minY() ? i : -1;
    return -1;
}

Rect TableView::floatingFrame(int groupRow, const Rect& visible) const
{
    Rect frame = rowFrame(groupRow);
    double y = std::max(frame.minY(), visible.minY());
    // The next group row pushes this one up.
    for (int i = groupRow + 1; i < numberOfRows() && _offsets[i] < visible.minY() + frame.height(); ++i)
        if (_rows[i].group) {
            y = std::min(y, _offsets[i] - frame.height());
            break;
        }
    return {frame.minX(), y, frame.width(), frame.height()};
}

void TableView::tile()
{
    // Inside a batch the row indexes and _attached do not match yet; applyUpdates() tiles once the
    // outermost batch ends.
    if (_updateDepth > 0)
        return;
    ObjPtr<TableView> keep(this);
    ensureWidth();
    Rect visible = visibleRect();
    auto [first, count] = visible.isEmpty() ? std::pair<int, int>{0, 0} : rowsInRect(visible);
    int floating = floatingGroupRow(visible);
    // Loops over a copy because detach() erases from _attached. The floating row is kept although
    // it lies above the visible rows.
    for (int row : std::set<int>(_attached))
        if ((row < first || row >= first + count) && row != floating)
            detach(row);
    auto place = [&](int row, const Rect& frame) {
        attach(row);
        TableRowView* view = rowViewOf(_rows[row]);
        // While an animation moves the view, its frame belongs to the animator, and setting it
        // here would make the row jump.
        if (view && !Animator::isAnimating(view, "frame"))
            view->setFrame(frame);
        if (view && view->isFloating() != (row == floating))
            view->setFloating(row == floating);
    };
    for (int row = first; row < first + count; ++row)
        if (row != floating)
            place(row, rowFrame(row));
    _floating = floating;
    if (floating >= 0) {
        place(floating, floatingFrame(floating, visible));
        // The floating view has to be the last subview to be drawn over the rows passing under it,
        // and rows attached above may have been added after it.
        if (TableRowView* view = rowViewOf(_rows[floating]); view && subviews().back().get() != view)
            addSubview(view);
    }
    setNeedsLayout(false);
}

void TableView::attach(int row)
{
    if (_rows[row].slot >= 0)
        return;
    // The delegate may supply its own row view; without one the table uses a plain view from its
    // pool.
    ObjPtr<TableRowView> rowView = _delegate ? _delegate->rowViewForRow(*this, row) : ObjPtr<TableRowView>();
    if (!rowView)
        rowView = ObjPtr<TableRowView>(dynamic_cast<TableRowView*>(makeViewWithIdentifier(kPlainRowView).get()));
    if (!rowView)
        return;
    // Freed slots are used again before the vector grows. Growing can move the slots in memory, so
    // a reference to one must not be kept across a call that may attach rows.
    int32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = int32_t(_slots.size());
        _slots.emplace_back();
    }
    _slots[slot].rowView = rowView;
    Row& r = _rows[row];
    // The slot number is stored before makeCell(), which does nothing for a row without a slot.
    // The frame is set before it as well, because the cell takes its size from the row view's
    // bounds.
    r.slot = slot;
    rowView->setGroupRowStyle(r.group);
    rowView->setSelected(r.selected);
    rowView->setEmphasized(isEmphasizedNow());
    rowView->setFrame(rowFrame(row));
    makeCell(row);
    addSubview(rowView.get());
    _attached.insert(row);
    if (_delegate)
        _delegate->didAddRowView(*this, *rowView, row);
}

void TableView::detach(int row)
{
    Row& r = _rows[row];
    // Erased even when the row has no slot, so that no stale index is left in the set.
    _attached.erase(row);
    if (r.slot < 0)
        return;
    Slot& slot = _slots[r.slot];
    // The views are moved out and the slot released before the delegate is called, so it finds the
    // row already detached and may attach others.
    ObjPtr<TableRowView> rowView = std::move(slot.rowView);
    ObjPtr<View> cell = std::move(slot.cell);
    _freeSlots.push_back(r.slot);
    r.slot = -1;
    rowView->removeFromSuperview();
    if (_delegate)
        _delegate->didRemoveRowView(*this, *rowView, row);
    // The cell goes first, which takes it out of the row view, so the row view enters its pool
    // without it.
    recycle(cell);
    recycle(rowView);
}

void TableView::makeCell(int row)
{
    const Row& r = _rows[row];
    if (r.slot < 0)
        return;
    // Group rows have one cell across the whole row and ask for it with column -1, while the
    // others ask for column 0.
    ObjPtr<View> cell = _delegate ? _delegate->viewForRow(*this, r.group ? -1 : 0, row) : ObjPtr<View>();
    // The delegate may have attached other rows meanwhile.
    Slot& slot = _slots[_rows[row].slot];
    ObjPtr<View> old = std::move(slot.cell);
    // The delegate may return the cell already in place. Recycling that one would put a view still
    // in use into the pool, where another row could take it.
    if (old && old != cell)
        recycle(old);
    slot.cell = cell;
    if (!cell)
        return;
    cell->setAutoresizingMask(AutoresizingMask::WidthSizable | AutoresizingMask::HeightSizable);
    cell->setFrame(slot.rowView->bounds());
    if (cell->superview() != slot.rowView.get())
        slot.rowView->addSubview(cell.get());
}

TableRowView* TableView::rowViewAtRow(int row, bool makeIfNecessary)
{
    if (row < 0 || row >= numberOfRows())
        return nullptr;
    // Nothing is attached during a batch, when indexes and offsets are in flux. A view made here
    // for a row out of sight lasts only until the next tile() detaches it.
    if (_rows[row].slot < 0 && makeIfNecessary && _updateDepth == 0) {
        if (!_offsetsValid)
            measure();
        attach(row);
    }
    return rowViewOf(_rows[row]);
}

View* TableView::viewAtColumn(int column, int row, bool makeIfNecessary)
{
    TableRowView* rowView = rowViewAtRow(row, makeIfNecessary);
    if (!rowView)
        return nullptr;
    // Column -1 fits only group rows and the other columns only ordinary rows, as in makeCell(),
    // so a mismatch gives null.
    if ((column == -1) != _rows[row].group)
        return nullptr;
    return cellOf(_rows[row]);
}

std::vector<int> TableView::attachedRows() const
{
    // Inside a batch the attached set still counts rows as they were.
    if (_updateDepth == 0)
        return std::vector<int>(_attached.begin(), _attached.end());
    std::vector<int> rows;
    for (int row = 0; row < numberOfRows(); ++row)
        if (_rows[row].slot >= 0)
            rows.push_back(row);
    return rows;
}

void TableView::enumerateAvailableRowViews(const std::function<void(TableRowView&, int)>& block) const
{
    // attachedRows() returns a copy, so a block that attaches or detaches rows does not disturb
    // the loop.
    for (int row : attachedRows())
        if (TableRowView* rowView = rowViewOf(_rows[row]))
            block(*rowView, row);
}

int TableView::rowForView(const View* view) const
{
    // Climbs from the view to the ancestor that is a direct child of the table and looks that up
    // among the row views. A removed row still fading out is such a child too, but belongs to no
    // row and gives -1.
    for (const View* v = view; v; v = v->superview()) {
        if (v->superview() != this)
            continue;
        for (int row : attachedRows())
            if (rowViewOf(_rows[row]) == v)
                return row;
        return -1;
    }
    return -1;
}

// ---- selection

IndexSet TableView::selectedRowIndexes() const
{
    IndexSet rows;
    if (_selectedCount == 0)
        return rows;
    for (int i = 0; i < numberOfRows(); ++i)
        if (_rows[i].selected)
            rows.insert(i);
    return rows;
}

int TableView::selectedRow() const
{
    if (_selectedCount == 0)
        return -1;
    // Selection orders are never given twice, so a row holding the newest
    // one is the row that had it, wherever rows have moved since.
    int newest = _newestSelected;
    if (newest >= 0 && newest < numberOfRows() && _rows[newest].selected &&
        _rows[newest].selectionOrder == _newestSelectionOrder)
        return newest;
    // The remembered row was deselected or has moved, so the highest selection order is searched
    // for and remembered again. If row 2 was selected before row 7 and row 7 is then deselected,
    // row 2 is found.
    int best = -1;
    for (int i = 0; i < numberOfRows(); ++i)
        if (_rows[i].selected && (best < 0 || _rows[i].selectionOrder > _rows[best].selectionOrder))
            best = i;
    _newestSelected = best;
    _newestSelectionOrder = best < 0 ? 0 : _rows[best].selectionOrder;
    return best;
}

int TableView::numberOfSelectedRows() const { return _selectedCount; }

bool TableView::isRowSelected(int row) const
{
    return row >= 0 && row < numberOfRows() && _rows[row].selected;
}

void TableView::setSelected(int row, bool selected)
{
    Row& r = _rows[row];
    // Adds the change, not the new state, so selecting a row that is already selected leaves the
    // count alone. It still gets a new order below and becomes the newest.
    _selectedCount += int(selected) - int(r.selected);
    r.selected = selected;
    if (selected) {
        r.selectionOrder = ++_selectionCounter;
        _newestSelected = row;
        _newestSelectionOrder = r.selectionOrder;
    }
    if (TableRowView* rowView = rowViewOf(r))
        rowView->setSelected(selected);
}

void TableView::selectRowIndexes(const IndexSet& rows, bool extend)
{
    IndexSet wanted;
    for (int row : rows)
        if (row >= 0 && row < numberOfRows())
            wanted.insert(row);
    // With single selection only the lowest index is kept, and extending turns into replacing, so
    // a second row cannot be added. An empty set passes through and clears the selection.
    if (!_allowsMultiple && !wanted.empty()) {
        int only = *wanted.begin();
        wanted = {only};
        extend = false;
    }
    bool changed = false;
    if (!extend && _selectedCount > 0)
        for (int i = 0; i < numberOfRows(); ++i)
            if (_rows[i].selected && !wanted.count(i)) {
                setSelected(i, false);
                changed = true;
            }
    // Rows are selected in ascending order, so after {2, 3, 4} the newest, and thus selectedRow(),
    // is 4. The delegate is told once at the end, and only if some row really changed.
    for (int row : wanted) {
        changed = changed || !_rows[row].selected;
        setSelected(row, true);
    }
    if (changed)
        selectionChanged();
}

void TableView::deselectRow(int row)
{
    if (!isRowSelected(row))
        return;
    setSelected(row, false);
    selectionChanged();
}

void TableView::deselectAll()
{
    selectRowIndexes({}, false);
}

void TableView::selectAll()
{
    if (!_allowsMultiple)
        return;
    IndexSet all;
    for (int i = 0; i < numberOfRows(); ++i)
        all.insert(i);
    selectRowIndexes(all, false);
}

void TableView::selectionChanged()
{
    ObjPtr<TableView> keep(this);
    if (_delegate)
        _delegate->selectionDidChange(*this);
}

void TableView::userSelect(const IndexSet& rows, bool extend)
{
    IndexSet allowed;
    for (int row : rows)
        if (!_delegate || _delegate->shouldSelectRow(*this, row))
            allowed.insert(row);
    // If the delegate refuses every row, the selection stays as it is. Passing the empty set on
    // without extend would clear it.
    if (allowed.empty() && !rows.empty())
        return;
    selectRowIndexes(allowed, extend);
}

// The anchor is a flag in the row, so it follows the row through insertions and moves and
// disappears when the row is removed.
int TableView::anchorRow() const
{
    for (int row = 0; row < numberOfRows(); ++row)
        if (_rows[row].anchor)
            return row;
    return -1;
}

void TableView::setAnchor(int row)
{
    for (Row& r : _rows)
        r.anchor = false;
    _rows[row].anchor = true;
}

// Gives a newly attached row view its emphasis; updateEmphasis() changes those already attached
// when the focus comes or goes.
bool TableView::isEmphasizedNow() const
{
    Window* w = window();
    return w && w->isKeyWindow() && w->firstResponder() == this;
}

void TableView::updateEmphasis(bool emphasized)
{
    for (int row : attachedRows())
        rowViewOf(_rows[row])->setEmphasized(emphasized);
}

bool TableView::becomeFirstResponder()
{
    updateEmphasis(true);
    return true;
}

bool TableView::resignFirstResponder()
{
    updateEmphasis(false);
    return true;
}

// ---- drawing and events

void TableView::drawRect(GraphicsContext& context, const Rect& dirtyRect)
{
    if (!_background)
        return;
    // Rows whose views cover the dirty rectangle's width opaquely hide the
    // background: only the bands between them are filled, each row's band
    // narrowed to whole points so no partly covered pixel misses it.
    std::vector<std::pair<double, double>> covered;
    for (int row : _attached) {
        const TableRowView* rowView = rowViewOf(_rows[row]);
        if (!rowView || rowView->isHidden() || rowView->alphaValue() < 1 || !rowView->transform().isIdentity() ||
            rowView->wantsLayer() || !rowView->isOpaque())
            continue;
        Rect f = rowView->frame();
        // The edges are rounded inwards: a row from 10.4 to 30.6 counts as covering 11 to 30, so
        // the pixels it covers only in part get the background too.
        double top = std::ceil(f.minY()), bottom = std::floor(f.maxY());
        if (f.minX() <= dirtyRect.minX() && f.maxX() >= dirtyRect.maxX() && bottom > top)
            covered.emplace_back(top, bottom);
    }
    std::sort(covered.begin(), covered.end());
    context.setFillColor(*_background);
    double from = dirtyRect.minY();
    auto fillTo = [&](double to) {
        if (to > from)
            context.fillRect({dirtyRect.minX(), from, dirtyRect.width(), to - from});
    };
    // from is how far down the rectangle is dealt with. For a dirty range of 0 to 100 and bands 20
    // to 40 and 30 to 60, this fills 0 to 20, skips the overlap and leaves 60 to 100 to the last
    // call.
    for (auto [top, bottom] : covered) {
        if (bottom <= from)
            continue;
        if (top >= dirtyRect.maxY())
            break;
        fillTo(top);
        from = std::max(from, bottom);
    }
    fillTo(dirtyRect.maxY());
}

void TableView::mouseDown(const Event& event)
{
    ObjPtr<TableView> keep(this);
    // Presses on row and cell views reach here along the responder chain.
    if (Window* w = window(); w && w->firstResponder() != this)
        w->makeFirstResponder(this);
    // Finding the row needs current offsets, so pending layout is done before the point is looked
    // up.
    layoutSubtreeIfNeeded();
    int row = rowAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
    _clickedRow = row;
    // The first click has already selected the row, so the second only sends the action. Without a
    // double action it is treated like any other click.
    if (event.clickCount() == 2 && _doubleAction) {
        Application::shared()->sendAction(_doubleAction, _target.get(), this);
        return;
    }
    uint64_t flags = event.modifierFlags();
    bool toggle = _allowsMultiple && (flags & ModifierFlag::Command);
    bool range = _allowsMultiple && (flags & ModifierFlag::Shift);
    if (row < 0) {
        if (_allowsEmpty && !toggle && !range)
            deselectAll();
        return;
    }
    if (toggle) {
        if (isRowSelected(row)) {
            // When an empty selection is not allowed, the last selected row cannot be toggled off.
            if (_allowsEmpty || numberOfSelectedRows() > 1)
                deselectRow(row);
        } else {
            userSelect({row}, true);
        }
        setAnchor(row);
        return;
    }
    // The anchor stays put, so each Shift click spans from the same row: with the anchor at 3, a
    // click on 6 selects 3 to 6 and a following one on 1 selects 1 to 3. Without an anchor it
    // counts as a plain click.
    if (int anchor = anchorRow(); range && anchor >= 0) {
        IndexSet rows;
        for (int i = std::min(anchor, row); i <= std::max(anchor, row); ++i)
            rows.insert(i);
        userSelect(rows, false);
        return;
    }
    if (_delegate && !_delegate->shouldSelectRow(*this, row))
        return;
    // The anchor is set first because selecting ends in a delegate call, which may change the rows
    // and make this index wrong.
    setAnchor(row);
    selectRowIndexes({row}, false);
}

int TableView::selectableNeighbour(int from, int direction)
{
    for (int row = from + direction; row >= 0 && row < numberOfRows(); row += direction)
        if (!_delegate || _delegate->shouldSelectRow(*this, row))
            return row;
    return -1;
}

void TableView::keyDown(const Event& event)
{
    uint64_t flags = event.modifierFlags();
    // Ctrl+A arrives as "a" or as its control character.
    bool selectAllKey = event.characters() == u"a" || event.characters() == u"\x01";
    if ((flags & ModifierFlag::Command) && selectAllKey && _allowsMultiple) {
        selectAll();
        return;
    }
    int direction = event.keyCode() == KeyCode::UpArrow ? -1 : event.keyCode() == KeyCode::DownArrow ? 1 : 0;
    if (direction == 0) {
        View::keyDown(event);
        return;
    }
    ObjPtr<TableView> keep(this);
    int from = selectedRow();
    // With nothing selected the search starts just outside the list, so Down lands on the first
    // selectable row and Up on the last.
    if (from < 0)
        from = direction > 0 ? -1 : numberOfRows();
    int target = selectableNeighbour(from, direction);
    if (target < 0)
        return;
    if (_allowsMultiple && (flags & ModifierFlag::Shift)) {
        // The added row becomes the newest selection and so the start for the next arrow key,
        // which lets repeated presses extend row by row. The anchor is left where it was.
        selectRowIndexes({target}, true);
    } else {
        setAnchor(target);
        selectRowIndexes({target}, false);
    }
    scrollRowToVisible(target);
}

} // namespace Kit
