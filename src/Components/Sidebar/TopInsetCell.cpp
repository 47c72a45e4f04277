/*
 * Supplies the class definition that goes with the header's ZF_CLASS declaration.
 */
#include "Components/Sidebar/TopInsetCell.h"

ZF_DEFINE_CLASS(TopInsetCell, Kit::View)
