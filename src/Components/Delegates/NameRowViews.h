#pragma once
// One name a row, for the lists of the Delegates and Locations window: the
// cell's label in its own colour, turning to the selection's text colour
// on the key table's accent fill.

#include "Controls/Label/ZXLabel.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/TableRowView.h"

class NameCellView : public Kit::View {
public:
    static constexpr double rowHeight = 24;

    NameCellView() : Kit::View({0, 0, 250, rowHeight})
    {
        auto label = ZFoundation::adopt(new ZXLabel({10, 3, 232, 18}));
        label->setTextColor(_textColor);
        label->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::MinYMargin |
                                   Kit::AutoresizingMask::MaxYMargin);
        addSubview(label.get());
        textField = label.get();
    }
    const ZFoundation::FoundationClass* getClass() const override { return &Kit::View::ownClass(); }
    // The colour off the selection.
    void setTextColor(const Kit::Color& color)
    {
        _textColor = color;
        showSelection(_onSelection);
    }
    void showSelection(bool onSelection)
    {
        _onSelection = onSelection;
        textField->setTextColor(onSelection ? Kit::Color(1, 1, 1) : _textColor);
    }
    ZXLabel* textField = nullptr;

private:
    Kit::Color _textColor = Kit::SystemColor::label();
    bool _onSelection = false;
};

class NameRowView : public Kit::TableRowView {
public:
    const ZFoundation::FoundationClass* getClass() const override { return &Kit::TableRowView::ownClass(); }
    void setSelected(bool selected) override
    {
        Kit::TableRowView::setSelected(selected);
        refresh();
    }
    void setEmphasized(bool emphasized) override
    {
        Kit::TableRowView::setEmphasized(emphasized);
        refresh();
    }
    void refresh()
    {
        for (const ZFoundation::ObjPtr<Kit::View>& subview : subviews())
            if (auto* cell = dynamic_cast<NameCellView*>(subview.get()))
                cell->showSelection(isSelected() && isEmphasized());
    }
};
