#pragma once
// One row of the tag picker: the tag's colour swatch and its title, filled
// with the accent colour while highlighted. A hidden row (its copy flying
// to the field) keeps its title and swatch but loses its background.

#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/PickerControl/PickerCollectionViewItem.h"
#include "Model/Bridging/TagWrapper.h"

class TagCollectionViewItem : public PickerCollectionViewItem {
    ZF_CLASS(TagCollectionViewItem)
public:
    static constexpr double swatchSize = 10;
    // The title's space from the row's left edge, and at the right.
    static constexpr double titleLeft = 22;
    static constexpr double titleRight = 6;

    TagCollectionViewItem() = default;

    BackgroundView* colorLabel() const { return _colorLabel.get(); }
    TagWrapper* tag() const { return _tag.get(); }
    void setTag(TagWrapper* tag);

    // The row's height for the tag at the width: one row at least, more for
    // a title that wraps.
    static double heightFor(TagWrapper* tag, double width);

    void loadView() override;
    void updateAppearance() override;
    void prepareForReuse() override;

private:
    ZFoundation::ObjPtr<BackgroundView> _colorLabel;
    ZFoundation::ObjPtr<TagWrapper> _tag;
};
