#pragma once
// The overlay of a link drag: while the dragged task is scrolled out of
// sight, a floating panel with a copy of its card lies at the top or the
// bottom edge of the area's view, centred, and the link line starts from the
// copy's knob. The copy keeps the last task it showed and reloads only for
// another task.

#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/TaskLinkingUI/LinkingArea.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Platform/Kit/FloatingLayer.h"

enum class OverlayPosition;

// The panel with the card copy; it is the linking source while the overlay shows.
class OverlayLinkingSource : public LinkingSource {
public:
    static constexpr double defaultHeight = 45;

    OverlayLinkingSource();
    ~OverlayLinkingSource() override;

    Kit::FloatingLayer* panel() const { return _panel.get(); }
    GraphVertexViewController* contentVC() const { return _contentVC.get(); }
    LinkerOutletView* linkerOutlet() const { return _linkerOutlet.get(); }
    // Shows the task (nothing when it is the one shown) at its card's height.
    void showTask(TaskWrapper* task);

    Kit::View* linkingSourceView() const override;
    Kit::Rect sourceRect() const override;

private:
    ZFoundation::ObjPtr<Kit::FloatingLayer> _panel;
    ZFoundation::ObjPtr<GraphVertexViewController> _contentVC;
    ZFoundation::ObjPtr<LinkerOutletView> _linkerOutlet;
};

class OverlayLinkingArea : public LinkingArea {
public:
    OverlayLinkingArea();

    LinkingArea* parent() const { return _parentLife.expired() ? nullptr : _parent; }
    // Not retained.
    void setParent(LinkingArea* parent);
    OverlayPosition position() const { return _position; }
    void setPosition(OverlayPosition position) { _position = position; }
    OverlayLinkingSource& overlayLinkingSource() { return *_source; }

    // Loads the dragged task into the copy and places and shows the panel.
    void updateOverlay();

    Kit::View* linkingAreaView() const override;
    LinkingSource* linkingSource() override { return _source.get(); }
    DatabaseWrapper* linkingDatabase() const override;
    bool isReplaceable() const override { return true; }
    void activateLinkingArea() override { updateOverlay(); }
    void deactivateLinkingArea() override;

private:
    std::unique_ptr<OverlayLinkingSource> _source;
    LinkingArea* _parent = nullptr;
    std::weak_ptr<const char> _parentLife;
    OverlayPosition _position;
};
