/*
 * Slides and resizes views together, each from its own start frame to its own end frame. The
 * constructor records the start frames in the order of the moves, so one index serves both lists
 * at each progress step.
 */
#include "Components/GraphView/FrameMoveAnimation.h"

ZF_DEFINE_CLASS(FrameMoveAnimation, Kit::Animation)

FrameMoveAnimation::FrameMoveAnimation(std::vector<Move> moves)
    : Kit::Animation(moveDuration, Kit::AnimationCurve::EaseInOut), _moves(std::move(moves))
{
    // Reads the member, because the parameter has already been moved from.
    for (const Move& move : _moves)
        _startFrames.push_back(move.view->frame());
}

void FrameMoveAnimation::setCurrentProgress(double progress)
{
    Kit::Animation::setCurrentProgress(progress);
    const double t = currentValue();
    for (size_t i = 0; i < _moves.size(); ++i) {
        const Kit::Rect& from = _startFrames[i];
        const Kit::Rect& to = _moves[i].endFrame;
        auto mix = [t](double a, double b) { return a + (b - a) * t; };
        // Full progress sets the end frame itself, free of rounding.
        _moves[i].view->setFrame(progress >= 1 ? to
                                               : Kit::Rect{mix(from.minX(), to.minX()), mix(from.minY(), to.minY()),
                                                           mix(from.width(), to.width()),
                                                           mix(from.height(), to.height())});
    }
}
