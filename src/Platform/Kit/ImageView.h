#pragma once
// A view that shows an image centred in its bounds, scaled down to fit when
// it is larger, never up.

#include "Platform/Kit/Image.h"
#include "Platform/Kit/View.h"

namespace Kit {

class ImageView : public View {
    ZF_CLASS(ImageView)
public:
    explicit ImageView(const Rect& frame = {}) : View(frame) {}

    Image* image() const { return _image.get(); }
    void setImage(Image* image);
    // Where the image is drawn, in the view's coordinates.
    Rect imageRect() const;

    Size intrinsicContentSize() const override;
    void drawRect(GraphicsContext& context, const Rect& dirtyRect) override;

private:
    ZFoundation::ObjPtr<Image> _image;
};

} // namespace Kit
