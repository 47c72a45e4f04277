/*
 * Paints the link line over the content view's whole bounds, along the direction last set.
 */
#include "Components/TaskLinkingUI/LinkWindow.h"

ZF_DEFINE_CLASS(LinkContentView, Kit::View)
ZF_DEFINE_CLASS(LinkWindow, Kit::FloatingLayer)

void LinkContentView::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    LinkWormRenderer::draw(_direction, context, bounds());
}
