#pragma once
// The window of a link drag: a floating layer of the source's window that
// takes no keys and no presses (drops reach what lies below it), stretched
// between the dragged task's knob and the pointer. Its frame is never
// constrained: it may reach past the window's edges.

#include "Components/TaskLinkingUI/LinkWormRenderer.h"
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/View.h"

class LinkContentView : public Kit::View {
    ZF_CLASS(LinkContentView)
public:
    explicit LinkContentView(const Kit::Rect& frame = {}) : View(frame) {}
    LinkDirection direction() const { return _direction; }
    void setDirection(LinkDirection direction) { _direction = direction; }
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    // Never hit: the pointer's drops go to the views below.
    Kit::View* hitTest(Kit::Point) override { return nullptr; }

private:
    LinkDirection _direction = LinkDirection::topLeft;
};

class LinkWindow : public Kit::FloatingLayer {
    ZF_CLASS(LinkWindow)
public:
    explicit LinkWindow(const Kit::Rect& frame) : FloatingLayer(frame) {}
    bool canBecomeKeyLayer() const override { return false; }
};
