/*
 * Supplies the search field's colours and timing curve, either built once on first use or borrowed
 * from the global constants.
 */
#include "Components/Sidebar/SearchFieldConstants.h"

#include "Components/MainWindow/GlobalConstants.h"

const Kit::Color& SearchFieldConstants::fillColorIdle()
{
    // Built on the first call and kept until exit, so callers may hold on to the returned
    // reference.
    static const Kit::Color color(0, 0, 0, 0.6);
    return color;
}

const Kit::Color& SearchFieldConstants::fillColorActive()
{
    static const Kit::Color color(0, 0, 0, 0.85);
    return color;
}

const Kit::Color& SearchFieldConstants::strokeColor() { return GlobalConstants::selectionNormalColor(); }

const Kit::Color& SearchFieldConstants::strokeColorInactive() { return GlobalConstants::selectionNormalColor(); }

const Kit::TimingFunction& SearchFieldConstants::animationTimingFunction()
{
    static const Kit::TimingFunction timing = Kit::TimingFunction::easeIn();
    return timing;
}
