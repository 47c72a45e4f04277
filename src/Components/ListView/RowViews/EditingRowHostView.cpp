/*
 * Defines the class; its constructor and isFlipped are inline.
 */
#include "Components/ListView/RowViews/EditingRowHostView.h"

ZF_DEFINE_CLASS(EditingRowHostView, Kit::View)
