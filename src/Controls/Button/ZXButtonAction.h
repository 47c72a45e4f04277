#pragma once
// A target/action pair registered for a button event. The target is held
// weakly; a pair registered without a target sends along the responder chain.

#include "Controls/Button/ZXButtonTypes.h"
#include "Platform/Kit/Responder.h"

#include <map>
#include <vector>

struct ZXButtonAction {
    Kit::WeakRef<Kit::Responder> target;
    // False for a pair registered without a target; a pair whose target has
    // gone is skipped rather than sent to whatever responder answers it.
    bool hasTarget = false;
    Kit::Selector action;
};

using ZXButtonActions = std::map<ZXButtonEvent, std::vector<ZXButtonAction>>;
