/*
 * Flows chips into rows in one pass from scratch, so that without a container or a token layout
 * there are no frames and the last position is 0.
 */
#include "Controls/TextualPickerView/TextualPickerLayout.h"

#include "Controls/TextualPickerView/TextualPickerConstants.h"

ZF_DEFINE_ROOT_CLASS(TextualPickerLayout)

void TextualPickerLayout::layoutTokens(double width)
{
    _frames.clear();
    _lastRowIndex = 0;
    _lastX = _lastY = 0;
    if (!_container || !_tokenLayout)
        return;
    const double s = TextualPickerConstants::spacing;
    double x = 0, y = 0;
    uint64_t count = _container->objectsCount();
    for (uint64_t i = 0; i < count; ++i) {
        ZFoundation::ObjPtr<ZFoundation::Object> token = _container->objectAtIndex(i);
        Kit::Size size = _tokenLayout->sizeOfToken(token.get());
        // With a width of 180 and a first chip of 80, x is 85: a chip of 90 needs exactly 180 and
        // fits, one of 91 wraps.
        if (x > 0 && width < x + size.width + s) {
            y += size.height + s;
            x = 0;
            ++_lastRowIndex;
        }
        _frames.push_back(Kit::Rect(x, y, size.width, size.height).integral());
        x += size.width + s;
        _lastY = y;
    }
    _lastX = count ? x : 0;
}

bool TextualPickerLayout::containsPoint(Kit::Point point) const
{
    for (const Kit::Rect& frame : _frames) {
        if (Kit::pointInRect(point, frame))
            return true;
    }
    return false;
}
