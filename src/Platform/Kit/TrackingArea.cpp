/*
 * Builds a tracking area from its rectangle, options and weakly held owner.
 */
#include "Platform/Kit/TrackingArea.h"

namespace Kit {

ZF_DEFINE_ROOT_CLASS(TrackingArea)

TrackingArea::TrackingArea(const Rect& rect, uint32_t options, Responder* owner)
    : _rect(rect), _options(options), _owner(owner)
{
}

} // namespace Kit
