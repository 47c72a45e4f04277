#pragma once
// A band with a faint fill and a one-point separator line at its top and
// bottom edges; its colours are shared with the search results.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/View.h"

class SectionBackgroundView : public Kit::View {
    ZF_CLASS(SectionBackgroundView)
public:
    explicit SectionBackgroundView(const Kit::Rect& frame = {}) : View(frame) {}

    // The faint fill: the secondary label colour at alpha 0.1.
    static Kit::Color fillColor();
    // The named colour "search-separator".
    static Kit::Color separatorColor();

    bool allowsVibrancy() const { return true; }
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
};
