#pragma once
// Fades of a set of card views as the graph changes: cards of tasks that
// left fade out, cards of new tasks fade in. Each runs 0.25 s, non-blocking,
// on the run loop; every frame sets each view's alpha from the progress
// (linear in time: the curve only shapes the curved value, which the fades
// do not read). Stopping leaves the views at the last frame's alpha and
// tells the delegate through its stop path, ending through its end path.

#include "Components/GraphView/GenericGraphVertexView.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/Animation.h"

#include <vector>

class ViewSetAnimation : public Kit::Animation {
    ZF_CLASS(ViewSetAnimation)
public:
    static constexpr double fadeDuration = 0.25;

    // The views (retained) in no particular order.
    explicit ViewSetAnimation(std::vector<ZFoundation::ObjPtr<GenericGraphVertexView>> views);

    const std::vector<ZFoundation::ObjPtr<GenericGraphVertexView>>& views() const { return _views; }
    void setCurrentProgress(double progress) override;

protected:
    // The alpha of every view at that progress.
    virtual double alphaForProgress(double progress) const = 0;

private:
    std::vector<ZFoundation::ObjPtr<GenericGraphVertexView>> _views;
};

class FadeOutAnimation : public ViewSetAnimation {
    ZF_CLASS(FadeOutAnimation)
public:
    using ViewSetAnimation::ViewSetAnimation;

protected:
    double alphaForProgress(double progress) const override { return 1 - progress; }
};

class FadeInAnimation : public ViewSetAnimation {
    ZF_CLASS(FadeInAnimation)
public:
    // Alpha ends at the dimmed 0.25 while the graph is dimmed for a task.
    static constexpr double dimmedAlpha = 0.25;

    FadeInAnimation(std::vector<ZFoundation::ObjPtr<GenericGraphVertexView>> views, TaskWrapper* dimmedTask);
    TaskWrapper* dimmedTask() const { return _dimmedTask.get(); }

protected:
    double alphaForProgress(double progress) const override { return _dimmedTask ? progress * dimmedAlpha : progress; }

private:
    ZFoundation::ObjPtr<TaskWrapper> _dimmedTask;
};
