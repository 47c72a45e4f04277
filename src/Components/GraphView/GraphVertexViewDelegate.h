#pragma once
// What a task card's view asks of its controller: whether a dragged link may
// end on the card, the drop itself, and the pointer entering or leaving.

namespace Platform {
class PasteboardReading;
}

class GraphVertexViewDelegate {
public:
    virtual ~GraphVertexViewDelegate() = default;
    virtual bool canAcceptLink(const Platform::PasteboardReading& pasteboard) = 0;
    // Whether a link was made.
    virtual bool acceptLink(const Platform::PasteboardReading& pasteboard) = 0;
    virtual void mouseDidEnter() = 0;
    virtual void mouseDidExit() = 0;
};
