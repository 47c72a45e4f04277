#pragma once
// The row view of a section header (one per list): a group row that floats
// at the top while its rows scroll under it. Behind the cell lie the header
// material (only in 60-point headers, not in the low top row of a list's
// own contents) and an opaque fill with a hairline border; the fill goes
// in the dark appearance, so that the material shows. The border's top line
// shows only on a resting full header.

#include "Platform/Kit/TableRowView.h"

class BackgroundView;

class ListTableSectionHeaderView : public Kit::TableRowView {
    ZF_CLASS(ListTableSectionHeaderView)
public:
    static constexpr double fullHeight = 60;

    ListTableSectionHeaderView();

    BackgroundView* visualEffectView() const { return _visualEffectView.get(); }
    BackgroundView* backgroundView() const { return _backgroundView.get(); }
    // How far the background's top lies above the header's: 1 hides its top line.
    double topOffset() const { return _topOffset; }

    void updateAppearance();

    void setFloating(bool floating) override;
    void viewDidMoveToWindow() override;
    void resizeSubviewsWithOldSize(Kit::Size oldSize) override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override {}

protected:
    ~ListTableSectionHeaderView() override;

private:
    void placeParts();

    // Translucent materials are plain fills on this desktop.
    ZFoundation::ObjPtr<BackgroundView> _visualEffectView;
    ZFoundation::ObjPtr<BackgroundView> _backgroundView;
    double _topOffset = 1;
};
