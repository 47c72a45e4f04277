/*
 * Builds the ease-out curve on the first call and shares it afterwards.
 */
#include "Components/MainWindow/PickerControlConstants.h"

const Kit::TimingFunction& PickerControlConstants::timingFunction()
{
    static const Kit::TimingFunction curve = Kit::TimingFunction::easeOut();
    return curve;
}
