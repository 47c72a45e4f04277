/*
 * Splits the superview notification into two hooks, by whether the new superview is null.
 */
#include "Controls/BaseViews/GenericView.h"

ZF_DEFINE_CLASS(GenericView, Kit::View)

void GenericView::viewWillMoveToSuperview(Kit::View* newSuperview)
{
    if (newSuperview)
        willMoveToSuperview();
    else
        willRemoveFromSuperview();
}
