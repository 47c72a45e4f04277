#pragma once
// A view-based table of one column, the document of a scroll view. Each row
// is a row view holding a cell view, both Kit views from the delegate; rows
// have their own heights. Only the rows that meet the visible rectangle
// have views: a row that leaves it gives its views back, and views made by
// identifier go to a pool of that identifier for reuse.
//
// Rows are inserted, removed and moved in batches (beginUpdates ...
// endUpdates): each call counts rows as they stand after the calls before
// it; at the end the rows in sight move to their new places, animated when
// the batch runs inside an animation group. Selection (single or multiple,
// by mouse and keyboard) belongs to rows and follows them through moves.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Selector.h"
#include "Platform/Kit/TableRowView.h"
#include "Platform/Kit/TableViewDelegate.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/WeakRef.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kit {

using IndexSet = std::set<int>;

// How inserted rows come in and removed rows go; the values keep the platform's.
enum class TableViewAnimation { None = 0, Fade = 1, Gap = 2, SlideUp = 0x10, SlideDown = 0x20 };

class TableView : public View {
    ZF_CLASS(TableView)
public:
    explicit TableView(const Rect& frame = {});

    TableViewDataSource* dataSource() const { return _dataSource; }
    void setDataSource(TableViewDataSource* dataSource);
    // Not retained. A delegate may also adopt further protocols, found by cast.
    TableViewDelegate* delegate() const { return _delegate; }
    void setDelegate(TableViewDelegate* delegate);

    // The height of rows whose delegate names none.
    double rowHeight() const { return _rowHeight; }
    void setRowHeight(double height);
    // Group rows stay at the top while their rows scroll under them.
    bool floatsGroupRows() const { return _floatsGroupRows; }
    void setFloatsGroupRows(bool floats);
    const std::optional<Color>& backgroundColor() const { return _background; }
    void setBackgroundColor(std::optional<Color> color);

    // Views made by the factory when the identifier's pool is empty.
    void registerViewFactory(const std::string& identifier, std::function<ZFoundation::ObjPtr<View>()> factory);
    // A pooled view of the identifier, else a new one; null for an unknown identifier.
    ZFoundation::ObjPtr<View> makeViewWithIdentifier(const std::string& identifier);
    // The identifier a view was made with, or "".
    std::string identifierOfView(const View* view) const;

    // Asks for the count, the heights and every visible row again; the
    // selection keeps the rows that still exist.
    void reloadData();
    // New cell views for those rows (column 0, or -1 for a group row's);
    // row views stay. Rows out of sight have nothing to reload.
    void reloadDataForRows(const IndexSet& rows);
    // Asks the delegate again for those rows' heights.
    void noteHeightOfRowsWithIndexesChanged(const IndexSet& rows);
    void noteNumberOfRowsChanged();
    int numberOfRows() const { return int(_rows.size()); }

    // Batch updates; the calls nest, the outermost endUpdates applies them.
    void beginUpdates();
    void endUpdates();
    // Rows at these indexes after the insertion.
    void insertRows(const IndexSet& rows, TableViewAnimation animation);
    void removeRows(const IndexSet& rows, TableViewAnimation animation);
    void moveRow(int from, int to);

    // Geometry, in the table's (flipped) coordinates.
    Rect rectOfRow(int row) const;
    // The row under the point, or -1.
    int rowAtPoint(Point point) const;
    // The first row and the count of rows that meet the rectangle.
    std::pair<int, int> rowsInRect(const Rect& rect) const;
    void scrollRowToVisible(int row);

    // The views of a row in sight; with makeIfNecessary, made when the row
    // has none (it is then attached even off screen until the next tile).
    TableRowView* rowViewAtRow(int row, bool makeIfNecessary);
    // Column 0 for an ordinary row's cell, -1 for a group row's.
    View* viewAtColumn(int column, int row, bool makeIfNecessary);
    // Each attached row view with its row, in row order.
    void enumerateAvailableRowViews(const std::function<void(TableRowView&, int)>& block) const;
    // The row of an attached row view or of any view inside one, or -1.
    int rowForView(const View* view) const;

    // Selection
    bool allowsMultipleSelection() const { return _allowsMultiple; }
    void setAllowsMultipleSelection(bool allows) { _allowsMultiple = allows; }
    bool allowsEmptySelection() const { return _allowsEmpty; }
    void setAllowsEmptySelection(bool allows) { _allowsEmpty = allows; }
    IndexSet selectedRowIndexes() const;
    // The row selected last that is still selected, or -1.
    int selectedRow() const;
    int numberOfSelectedRows() const;
    bool isRowSelected(int row) const;
    // Tells the delegate when the set changed; rows out of range are ignored.
    void selectRowIndexes(const IndexSet& rows, bool extend);
    void deselectRow(int row);
    void deselectAll();
    void selectAll();
    // The row of the last press (-1 below the rows), kept until the next press.
    int clickedRow() const { return _clickedRow; }
    // Sent with the table as sender on a double click, on a row or below
    // the rows, after the first click's selection; a null target sends it
    // along the responder chain.
    Responder* target() const { return _target.get(); }
    void setTarget(Responder* target) { _target = target; }
    Selector doubleAction() const { return _doubleAction; }
    void setDoubleAction(Selector action) { _doubleAction = action; }

    // Brings the frame up to the rows and the clip's width, and the row
    // views up to the visible rectangle. Subclasses may place views of
    // their own after it.
    virtual void tile();

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void layout() override { tile(); }
    void drawRect(GraphicsContext& context, const Rect& dirtyRect) override;
    void mouseDown(const Event& event) override;
    void keyDown(const Event& event) override;

protected:
    ~TableView() override;

private:
    // Plain data, so that batches move rows with memmove.
    struct Row {
        double height = 0;
        // Higher for rows selected later.
        uint64_t selectionOrder = 0;
        // The row's views in _slots while it is attached, else -1.
        int32_t slot = -1;
        // How the row came in, until the batch that inserted it ends.
        TableViewAnimation insertAnimation = TableViewAnimation::None;
        bool heightKnown = false;
        bool group = false;
        bool selected = false;
        // Where Shift-click ranges start.
        bool anchor = false;
    };
    struct Slot {
        ZFoundation::ObjPtr<TableRowView> rowView;
        ZFoundation::ObjPtr<View> cell;
    };
    // The views of a removed row, until they have gone.
    struct Leaving {
        ZFoundation::ObjPtr<TableRowView> rowView;
        ZFoundation::ObjPtr<View> cell;
        int row = -1;
        TableViewAnimation animation = TableViewAnimation::None;
    };

    TableRowView* rowViewOf(const Row& row) const { return row.slot < 0 ? nullptr : _slots[row.slot].rowView.get(); }
    View* cellOf(const Row& row) const { return row.slot < 0 ? nullptr : _slots[row.slot].cell.get(); }
    // The rows that have views, in order.
    std::vector<int> attachedRows() const;
    // Asks the delegate for the rows whose heights are not known, then
    // brings the row tops up to date from the first row that changed.
    void measure();
    void recomputeOffsets();
    void forgetHeight(Row& row, int index);
    // The tops of rows from `row` on may have moved.
    void offsetsChangeFrom(int row) { _offsetsFrom = std::min(_offsetsFrom, row); }
    double heightFromDelegate(int row);
    bool isGroupRowAt(int row);
    Rect rowFrame(int row) const;
    // The frame of a floating group row for the visible rectangle.
    Rect floatingFrame(int groupRow, const Rect& visible) const;
    int floatingGroupRow(const Rect& visible);
    void attach(int row);
    void detach(int row);
    void makeCell(int row);
    void recycle(const ZFoundation::ObjPtr<View>& view);
    void applyUpdates();
    void ensureWidth();
    void setSelected(int row, bool selected);
    int anchorRow() const;
    void setAnchor(int row);
    bool isEmphasizedNow() const;
    void updateEmphasis(bool emphasized);
    void selectionChanged();
    void userSelect(const IndexSet& rows, bool extend);
    int selectableNeighbour(int from, int direction);

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _delegate = nullptr;
    double _rowHeight = 24;
    bool _floatsGroupRows = false;
    std::optional<Color> _background;
    std::vector<Row> _rows;
    std::vector<Slot> _slots;
    std::vector<int32_t> _freeSlots;
    // _offsets[i] is the top of row i; one more entry for the end.
    std::vector<double> _offsets;
    bool _offsetsValid = false;
    // Entries of _offsets from this row's on are to be made again.
    int _offsetsFrom = 0;
    // How many rows wait to be measured, none of them before the first.
    int _unmeasured = 0;
    int _firstUnmeasured = 0;
    int _groupRows = 0;
    // Rows came, went or moved in the batch being made.
    bool _rowsChangedInBatch = false;
    int _selectedCount = 0;
    // The row selected last while it stays selected, found again when it is not.
    mutable int _newestSelected = -1;
    mutable uint64_t _newestSelectionOrder = 0;
    std::set<int> _attached;
    int _floating = -1;
    int _updateDepth = 0;
    std::vector<Leaving> _leaving;
    std::unordered_map<std::string, std::function<ZFoundation::ObjPtr<View>()>> _factories;
    std::unordered_map<std::string, std::vector<ZFoundation::ObjPtr<View>>> _pool;
    std::unordered_map<const View*, std::string> _identifiers;
    bool _allowsMultiple = false;
    bool _allowsEmpty = true;
    uint64_t _selectionCounter = 0;
    int _clickedRow = -1;
    WeakRef<Responder> _target;
    Selector _doubleAction;
    bool _removedSelected = false;
};

} // namespace Kit
