#pragma once
// Images as file data and in a colour of their own.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Image.h"

#include <vector>

// PNG data of the image's densest bitmap; empty when it has none.
std::vector<unsigned char> zx_PNGRepresentation(const Kit::Image& image);

// A copy whose opaque pixels take the colour (source-atop), each pixel
// keeping its alpha, so transparent pixels stay transparent.
ZFoundation::ObjPtr<Kit::Image> zx_tintedWithColor(const Kit::Image& image, const Kit::Color& color);
