#pragma once
// Moves a set of views from the frames they have when it starts to their
// end frames, along its curve, on the run loop: the middle phase of the
// graph's relayout. Stopping leaves the views where the last frame put them.

#include "Platform/Kit/Animation.h"
#include "Platform/Kit/View.h"

#include <vector>

class FrameMoveAnimation : public Kit::Animation {
    ZF_CLASS(FrameMoveAnimation)
public:
    struct Move {
        ZFoundation::ObjPtr<Kit::View> view;
        Kit::Rect endFrame;
    };
    static constexpr double moveDuration = 0.175;

    explicit FrameMoveAnimation(std::vector<Move> moves);
    const std::vector<Move>& moves() const { return _moves; }
    void setCurrentProgress(double progress) override;

private:
    std::vector<Move> _moves;
    std::vector<Kit::Rect> _startFrames;
};
