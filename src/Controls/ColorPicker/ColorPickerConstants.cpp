/*
 * Takes the picker's background colour from the application-wide constants.
 */
#include "Controls/ColorPicker/ColorPickerConstants.h"

#include "Components/MainWindow/GlobalConstants.h"

const Kit::Color& ColorPickerConstants::backgroundColor()
{
    return GlobalConstants::pickerBackgroundColor();
}
