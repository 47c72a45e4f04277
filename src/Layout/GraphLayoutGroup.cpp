/*
 * Builds a group's log text, asking the subclass for its kind and weight.
 */
#include "Layout/GraphLayoutGroup.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>

std::string GraphLayoutGroup::description() const
{
    double w = weight();
    if (std::isnan(w) || w == DBL_MAX)
        w = -1;
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    // to_chars: the same digits whatever the process locale.
    char number[400];
    // The largest double has 309 digits in fixed form, so 400 characters suffice. No terminating
    // zero is written, hence the end pointer.
    auto end = std::to_chars(number, number + sizeof number, w, std::chars_format::fixed, 0).ptr;
    return std::string("<") + kindName() + " " + address + "> section: " + std::to_string(_sectionIndex) +
           " weight: " + std::string(number, end);
}
