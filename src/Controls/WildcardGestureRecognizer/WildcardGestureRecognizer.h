#pragma once
// A gesture recognizer that hands the raw mouse-down, mouse-dragged and
// mouse-up events to closures. A missing closure makes its event do nothing.

#include "Platform/Kit/GestureRecognizer.h"

#include <functional>

class WildcardGestureRecognizer : public Kit::GestureRecognizer {
    ZF_CLASS(WildcardGestureRecognizer)
public:
    WildcardGestureRecognizer() = default;
    WildcardGestureRecognizer(Kit::Responder* target, Kit::Selector action) : GestureRecognizer(target, action) {}

    // Answers whether the gesture begins (true) or is cancelled (false).
    std::function<bool(const Kit::Event&)> mouseDownCB;
    std::function<void(const Kit::Event&)> mouseDraggedCB;
    std::function<void(const Kit::Event&)> mouseUpCB;

    void mouseDown(const Kit::Event& event) override;
    void mouseDragged(const Kit::Event& event) override;
    void mouseUp(const Kit::Event& event) override;
};
