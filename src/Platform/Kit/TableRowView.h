#pragma once
// The view behind one row of a table view: it fills the row's width, holds
// the row's cell view and draws the row's background and selection. A
// group row (a section header) draws no selection.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/View.h"

#include <optional>

namespace Kit {

class TableRowView : public View {
    ZF_CLASS(TableRowView)
public:
    explicit TableRowView(const Rect& frame = {}) : View(frame) {}

    bool isSelected() const { return _selected; }
    virtual void setSelected(bool selected);
    // The selection colour of the key table (emphasized) or of an inactive one.
    bool isEmphasized() const { return _emphasized; }
    virtual void setEmphasized(bool emphasized);
    // A group row held at the top while its rows scroll under it.
    bool isFloating() const { return _floating; }
    virtual void setFloating(bool floating) { _floating = floating; }
    bool isGroupRowStyle() const { return _groupRowStyle; }
    virtual void setGroupRowStyle(bool groupRowStyle);
    // Filled behind the row; none by default.
    const std::optional<Color>& backgroundColor() const { return _background; }
    void setBackgroundColor(std::optional<Color> color);

    // Hooks of drawRect: the background, then the selection when selected.
    virtual void drawBackgroundInRect(GraphicsContext& context, const Rect& dirtyRect);
    virtual void drawSelectionInRect(GraphicsContext& context, const Rect& dirtyRect);
    // Called before a row view made by identifier is handed out again.
    virtual void prepareForReuse() {}

    bool isFlipped() const override { return true; }
    // When its background is an opaque colour, which drawRect fills the whole row with.
    bool isOpaque() const override;
    void drawRect(GraphicsContext& context, const Rect& dirtyRect) override;
    // Adds "alphaValue", which the table animates when rows fade.
    std::optional<AnimatableProperty> animatablePropertyForKey(std::string_view key) override;

private:
    bool _selected = false;
    bool _emphasized = true;
    bool _groupRowStyle = false;
    bool _floating = false;
    std::optional<Color> _background;
};

} // namespace Kit
