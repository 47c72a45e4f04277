#pragma once
// The container of the sidebar's scrolling content, which fades out
// towards its top and bottom edges. The mask is opaque between the bands,
// fades through the lowest quarter of the top band and the upper 45 per
// cent of the bottom band, and is opaque in a strip at the right edge, so
// that the scroller never fades. Frames are in unflipped coordinates
// (y = 0 at the bottom), as the bands are drawn.

#include "Platform/Kit/View.h"

class SidebarMaskView : public Kit::View {
    ZF_CLASS(SidebarMaskView)
public:
    explicit SidebarMaskView(const Kit::Rect& frame = {}) : Kit::View(frame) {}

    // Makes the bands and places them; until then the view does not fade.
    void awakeFromNib();

    bool showBottomGradient() const { return _showBottomGradient; }
    void setShowBottomGradient(bool show) { _showBottomGradient = show; }
    // Grows (negative) or shrinks the top band, as full screen does.
    double topInsetShift() const { return _topInsetShift; }
    void setTopInsetShift(double shift) { _topInsetShift = shift; }
    // Places the bands for the current bounds and settings.
    void layoutGradientLayers();

    bool hasLayers() const { return _hasLayers; }
    const Kit::Rect& topBandFrame() const { return _topBand; }
    const Kit::Rect& bottomBandFrame() const { return _bottomBand; }
    bool bottomBandHidden() const { return !_showBottomGradient; }
    const Kit::Rect& middleFrame() const { return _middle; }
    Kit::Rect rightStripFrame() const;

    // The bands follow the view's size and keep their heights.
    void layout() override { layoutGradientLayers(); }

    bool hasContentMask() const override { return _hasLayers; }
    void drawContentMask(Kit::GraphicsContext& context) const override;

private:
    bool _showBottomGradient = true;
    double _topInsetShift = 0;
    bool _hasLayers = false;
    Kit::Rect _topBand, _bottomBand, _middle;
};
