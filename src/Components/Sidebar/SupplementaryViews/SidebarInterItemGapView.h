#pragma once
// The drop indicator between two sidebar items: a bar with rounded ends in
// the selection colour, filling its bounds.

#include "Platform/Kit/View.h"

class SidebarInterItemGapView : public Kit::View {
    ZF_CLASS(SidebarInterItemGapView)
public:
    explicit SidebarInterItemGapView(const Kit::Rect& frame = {}) : Kit::View(frame) {}

    static const std::string& reuseIdentifier();
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
};
