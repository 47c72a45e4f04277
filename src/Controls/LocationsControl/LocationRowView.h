#pragma once
// The background of a location picker row: a title and, for a found place,
// a smaller subtitle under it, both as wide as the row less its insets and
// together centred vertically.

#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/Label/ZXLabel.h"

class PickerCollectionViewItem;

class LocationRowView : public BackgroundView {
public:
    explicit LocationRowView(bool withSubtitle);
    const ZFoundation::FoundationClass* getClass() const override { return &BackgroundView::ownClass(); }

    ZXLabel* title() const { return _title.get(); }
    // Null for a stored location's row.
    ZXLabel* subtitle() const { return _subtitle.get(); }
    void resizeSubviewsWithOldSize(Kit::Size) override { place(); }
    void place();
    // The item's row with the item's hidden and highlighted state shown
    // (the subtitle's colour too); null while the item's view is not loaded.
    static LocationRowView* showingStateOf(PickerCollectionViewItem& item);

    // The row's height for the texts at the width (no subtitle when empty).
    static double heightFor(const std::u16string& title, const std::u16string& subtitle, double width);

private:
    ZFoundation::ObjPtr<ZXLabel> _title;
    ZFoundation::ObjPtr<ZXLabel> _subtitle;
};
