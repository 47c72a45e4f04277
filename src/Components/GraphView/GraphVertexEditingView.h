#pragma once
// The background of the in-place editor: the selected card's larger panel,
// and a drop target for links dragged from other cards. While a link its
// delegate accepts hovers over it, its outline takes the link colour.

#include "Controls/BaseViews/BackgroundView.h"
#include "Platform/Kit/Dragging.h"

#include <cstdint>
#include <functional>

namespace Platform {
class PasteboardReading;
}

class GraphVertexEditingViewDelegate {
public:
    virtual bool canAcceptLink(const Platform::PasteboardReading& pasteboard) = 0;
    virtual void acceptLink(const Platform::PasteboardReading& pasteboard) = 0;

protected:
    ~GraphVertexEditingViewDelegate() = default;
};

class GraphVertexEditingView : public BackgroundView, public Kit::DraggingDestination {
    ZF_CLASS(GraphVertexEditingView)
public:
    enum class State : uint8_t { normal, drag };

    explicit GraphVertexEditingView(const Kit::Rect& frame = {});

    // Not retained.
    GraphVertexEditingViewDelegate* delegate() const { return _delegate; }
    void setDelegate(GraphVertexEditingViewDelegate* delegate) { _delegate = delegate; }
    State state() const { return _state; }
    // Places the editor's parts again after a change of size.
    void setPartsLayout(std::function<void()> layout) { _partsLayout = std::move(layout); }
    void layout() override
    {
        if (_partsLayout)
            _partsLayout();
    }

    // The same steps for a "com.zirt.Link" drag and for code that holds
    // only its pasteboard.
    bool linkDragEntered(const Platform::PasteboardReading& pasteboard);
    void linkDragExited();
    void performLinkDrop(const Platform::PasteboardReading& pasteboard);

    uint32_t draggingEntered(const Kit::DraggingInfo& info) override;
    void draggingExited(const Kit::DraggingInfo* info) override;
    bool performDragOperation(const Kit::DraggingInfo& info) override;

private:
    GraphVertexEditingViewDelegate* _delegate = nullptr;
    State _state = State::normal;
    std::function<void()> _partsLayout;
};
