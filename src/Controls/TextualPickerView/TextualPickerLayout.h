#pragma once
// Where a token field's chips go: left to right in container order, a new
// line when the next chip would not fit the width with the spacing after
// it. A chip that starts a line stays on it however wide it is, so no line
// is left empty. Frames are in the chips view's flipped coordinates,
// rounded outward to whole points.

#include "Controls/PickerControl/PickerContainerInterface.h"
#include "Controls/TextualPickerView/TokenInterface.h"

#include <vector>

class TextualPickerLayout : public ZFoundation::Object {
    ZF_CLASS(TextualPickerLayout)
public:
    TextualPickerLayout() = default;

    const std::vector<Kit::Rect>& frames() const { return _frames; }
    // Where a next chip would start: the last chip's right edge plus the
    // spacing, on the last chip's line; 0 and 0 without chips.
    double lastX() const { return _lastX; }
    double lastY() const { return _lastY; }
    // 0 for one line.
    int64_t lastRowIndex() const { return _lastRowIndex; }

    PickerContainerInterface* container() const { return _container.get(); }
    void setContainer(PickerContainerInterface* container) { _container = container; }
    // Not kept alive; the token field owns it.
    TokenLayout* tokenLayout() const { return _tokenLayout; }
    void setTokenLayout(TokenLayout* tokenLayout) { _tokenLayout = tokenLayout; }

    void layoutTokens(double width);
    bool containsPoint(Kit::Point point) const;

private:
    std::vector<Kit::Rect> _frames;
    double _lastX = 0;
    double _lastY = 0;
    int64_t _lastRowIndex = 0;
    HeldContainer<PickerContainerInterface> _container;
    TokenLayout* _tokenLayout = nullptr;
};
