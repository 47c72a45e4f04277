#pragma once
// The row view of every task row and of the inline editor's row. It draws
// the background (tinted for tasks linked to the selected one), the
// selection (fading out as the editor's row grows), the two bands around
// the row being edited, and the separators: from the title column to the
// link lanes, only between two rows of the same tint, none next to a
// selected row or under a section's last row.

#include "Platform/Kit/TableRowView.h"

enum class ListTableRowViewState { normal, semiSelected, editing };

class ListTableRowView : public Kit::TableRowView {
    ZF_CLASS(ListTableRowView)
public:
    explicit ListTableRowView(const Kit::Rect& frame = {}) : TableRowView(frame) {}

    ListTableRowViewState state() const { return _state; }
    void setState(ListTableRowViewState state);
    bool isLastRowInTable() const { return _isLastRowInTable; }
    void setIsLastRowInTable(bool value);
    // The last row of the table, or the row above a section header.
    bool isLastRowInSection() const { return _isLastRowInSection; }
    void setIsLastRowInSection(bool value);
    // The row below belongs to a task linked to the selected task.
    bool isNextRowSemiSelection() const { return _isNextRowSemiSelection; }
    void setIsNextRowSemiSelection(bool value);
    bool isNextRowSelected() const { return _isNextRowSelected; }
    void setIsNextRowSelected(bool value);

    // The alpha of the selection fill of an editing row `height` high, for
    // a selection colour of alpha `alpha`.
    static double editingSelectionAlpha(double alpha, double height);
    // The separator under the row, or an empty rectangle for none.
    Kit::Rect separatorRect() const;
    // The full-width line under the table's last row, or an empty rectangle.
    Kit::Rect bottomLineRect() const;

    void drawBackgroundInRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    void drawSelectionInRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    void drawSeparatorInRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect);
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    // The whole row is filled with the row background colour: opaque when it is.
    bool isOpaque() const override;

private:
    ListTableRowViewState _state = ListTableRowViewState::normal;
    bool _isLastRowInTable = false;
    bool _isLastRowInSection = false;
    bool _isNextRowSemiSelection = false;
    bool _isNextRowSelected = false;
};
