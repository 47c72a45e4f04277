#pragma once
// The results list: a mouse-tracking collection view that draws the
// layout's section backgrounds and separators under the rows and takes
// dropped links, which it hands to its drop delegate with the row under
// the pointer.

#include "Controls/CollectionViews/MouseTrackingCollectionView.h"
#include "Platform/Kit/Dragging.h"

class SearchResultsDropDelegate {
public:
    virtual ~SearchResultsDropDelegate() = default;
    // The operation a drop on the row would make.
    virtual uint32_t validateDrop(const Platform::PasteboardReading& pasteboard, const Kit::IndexPath& indexPath) = 0;
    virtual bool acceptDrop(const Platform::PasteboardReading& pasteboard, const Kit::IndexPath& indexPath) = 0;
};

class SearchResultsCollectionView : public MouseTrackingCollectionView, public Kit::DraggingDestination {
    ZF_CLASS(SearchResultsCollectionView)
public:
    explicit SearchResultsCollectionView(const Kit::Rect& frame = {}) : MouseTrackingCollectionView(frame) {}

    SearchResultsDropDelegate* dropDelegate() const { return _dropDelegate; }
    void setDropDelegate(SearchResultsDropDelegate* delegate) { _dropDelegate = delegate; }

    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    uint32_t draggingEntered(const Kit::DraggingInfo& info) override;
    std::optional<uint32_t> draggingUpdated(const Kit::DraggingInfo& info) override;
    void draggingExited(const Kit::DraggingInfo* info) override;
    bool performDragOperation(const Kit::DraggingInfo& info) override;

protected:
    ~SearchResultsCollectionView() override = default;

private:
    std::optional<Kit::IndexPath> rowAt(const Kit::DraggingInfo& info) const;
    uint32_t updateDrop(const Kit::DraggingInfo& info);

    SearchResultsDropDelegate* _dropDelegate = nullptr;
};
