#pragma once
// The box behind every task card: a background view whose fill, outline and
// shadow follow one of five states. Setting the state draws nothing by
// itself: whoever sets it then calls updateAppearance() and
// updateTrackingAreas().

#include "Controls/BaseViews/BackgroundView.h"

class GenericGraphVertexView : public BackgroundView {
    ZF_CLASS(GenericGraphVertexView)
public:
    enum class State { normal, selected, semiselected, linkingTarget, dragSource };

    explicit GenericGraphVertexView(const Kit::Rect& frame = {});

    State state() const { return _state; }
    virtual void setState(State state) { _state = state; }
    // Applies the current state's look; each property redisplays only when
    // it changes.
    virtual void updateAppearance();

private:
    State _state = State::normal;
};
