#pragma once
// A picture with a size in points and one or more bitmaps for different
// pixel densities; named images come from the asset catalogue.

#include "Foundation/FoundationClass.h"
#include "Platform/Kit/Geometry.h"

#include <QImage>

#include <string>
#include <string_view>
#include <vector>

namespace Kit {

class GraphicsContext;

class Image : public ZFoundation::Object {
    ZF_CLASS(Image)
public:
    Image() = default;
    // The catalogue's image of that name; null when it has no such image.
    static ZFoundation::ObjPtr<Image> named(std::string_view name);
    // The PNG at `path` with its "@2x" sibling when there is one; null when unreadable.
    static ZFoundation::ObjPtr<Image> fromFile(const std::string& path);
    // An image of that size in points over the bitmaps; null bitmaps are left out.
    static ZFoundation::ObjPtr<Image> withBitmaps(Size size, std::vector<QImage> bitmaps);

    Size size() const { return _size; }
    // Ascending pixel size; empty for an image without pixels.
    const std::vector<QImage>& bitmaps() const { return _bitmaps; }
    // Scaled into the rectangle, upright in flipped and unflipped views alike.
    void drawInRect(GraphicsContext& context, const Rect& rect, double fraction = 1) const;
    // A template image is a shape: controls may paint it in a colour of their own.
    bool isTemplate() const { return _isTemplate; }
    void setTemplate(bool isTemplate) { _isTemplate = isTemplate; }

private:
    Size _size;
    std::vector<QImage> _bitmaps; // ascending pixel size
    bool _isTemplate = false;
};

} // namespace Kit
