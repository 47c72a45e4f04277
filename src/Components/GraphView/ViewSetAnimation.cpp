/*
 * Applies one alpha to a whole set of card views at each animation step, with the subclass
 * deciding how progress becomes alpha.
 */
#include "Components/GraphView/ViewSetAnimation.h"

ZF_DEFINE_CLASS(ViewSetAnimation, Kit::Animation)
ZF_DEFINE_CLASS(FadeOutAnimation, ViewSetAnimation)
ZF_DEFINE_CLASS(FadeInAnimation, ViewSetAnimation)

ViewSetAnimation::ViewSetAnimation(std::vector<ZFoundation::ObjPtr<GenericGraphVertexView>> views)
    : Kit::Animation(fadeDuration, Kit::AnimationCurve::EaseOut), _views(std::move(views))
{
}

void ViewSetAnimation::setCurrentProgress(double progress)
{
    Kit::Animation::setCurrentProgress(progress);
    // Read back from the base class instead of using the argument, so the views follow the
    // progress it has stored.
    double alpha = alphaForProgress(currentProgress());
    for (auto& view : _views)
        view->setAlphaValue(alpha);
}

FadeInAnimation::FadeInAnimation(std::vector<ZFoundation::ObjPtr<GenericGraphVertexView>> views, TaskWrapper* dimmedTask)
    : ViewSetAnimation(std::move(views)), _dimmedTask(dimmedTask)
{
}
