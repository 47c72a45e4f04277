#pragma once
// The list's task table. It carries the strip of link lanes at its right
// edge, over its full height and above the rows, fills itself with the
// list background, and asks its delegate for the context menu of the row
// under the pointer (the shared empty-area menu below the rows). A menu set
// on the table is never shown.

#include "Components/ListView/KeyboardEnabledTableView.h"
#include "Platform/Kit/Menu.h"

class MagicTable;

class MagicTableDelegate {
public:
    virtual ZFoundation::ObjPtr<Kit::Menu> magicTableMenuForRow(MagicTable& table, int row) = 0;

protected:
    ~MagicTableDelegate() = default;
};

class MagicTable : public KeyboardEnabledTableView {
    ZF_CLASS(MagicTable)
public:
    explicit MagicTable(const Kit::Rect& frame = {});

    Kit::View* linksView() const { return _linksView.get(); }
    // Takes the old strip away; a new one is added and placed at once.
    void setLinksView(Kit::View* view);
    // The first strip of a table at or under `view`, depth first.
    static Kit::View* findLinksView(const Kit::View* view);

    // The strip's frame for a table of these bounds.
    static Kit::Rect linksViewFrame(const Kit::Rect& tableBounds);
    // The context menu for a point in the table.
    ZFoundation::ObjPtr<Kit::Menu> menuAtPoint(Kit::Point point);

    void updateBackground();

    // Every pass that places rows also places the strip and keeps it on top.
    void tile() override;
    void viewDidMoveToSuperview() override;
    ZFoundation::ObjPtr<Kit::Menu> menuForEvent(const Kit::Event& event) override;

private:
    ZFoundation::ObjPtr<Kit::View> _linksView;
};
