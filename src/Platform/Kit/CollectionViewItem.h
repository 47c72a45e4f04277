#pragma once
// The controller of one item view of a collection view. Items are reused:
// one that scrolls out of sight may come back for another index path,
// after prepareForReuse.

#include "Platform/Kit/IndexPath.h"
#include "Platform/Kit/ViewController.h"

namespace Kit {

enum class CollectionViewItemHighlightState { None = 0, ForSelection = 1, ForDeselection = 2, AsDropTarget = 3 };

class CollectionViewItem : public ViewController {
    ZF_CLASS(CollectionViewItem)
public:
    CollectionViewItem() = default;

    bool isSelected() const { return _selected; }
    virtual void setSelected(bool selected) { _selected = selected; }
    CollectionViewItemHighlightState highlightState() const { return _highlight; }
    virtual void setHighlightState(CollectionViewItemHighlightState state) { _highlight = state; }
    // Where the item shows now; valid while it is on screen.
    const IndexPath& indexPath() const { return _indexPath; }
    virtual void prepareForReuse() {}

private:
    friend class CollectionView;
    bool _selected = false;
    CollectionViewItemHighlightState _highlight = CollectionViewItemHighlightState::None;
    IndexPath _indexPath;
};

} // namespace Kit
