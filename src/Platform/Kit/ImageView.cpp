/*
 * Shows one image in a view: the image's own size is offered as the intrinsic size, and drawing
 * goes through imageRect, which also answers where the picture lies.
 */
#include "Platform/Kit/ImageView.h"

#include <algorithm>

namespace Kit {

ZF_DEFINE_CLASS(ImageView, View)

void ImageView::setImage(Image* image)
{
    _image = image;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

Rect ImageView::imageRect() const
{
    if (!_image)
        return {};
    Size size = _image->size();
    Rect b = bounds();
    if (size.width <= 0 || size.height <= 0)
        return {};
    // A 200 by 100 image in bounds of 100 by 100 gets scale 0.5 and is drawn 100 by 50, with 25
    // left above and below.
    double scale = std::min({1.0, b.width() / size.width, b.height() / size.height});
    double w = size.width * scale, h = size.height * scale;
    return {b.midX() - w / 2, b.midY() - h / 2, w, h};
}

Size ImageView::intrinsicContentSize() const
{
    return _image ? _image->size() : Size{-1, -1};
}

void ImageView::drawRect(GraphicsContext& context, const Rect&)
{
    if (_image)
        _image->drawInRect(context, imageRect());
}

} // namespace Kit
