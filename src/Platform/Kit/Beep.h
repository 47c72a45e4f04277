#pragma once
// The system beep that tells the user an input was refused.

#include <functional>

namespace Kit {

void beep();

// Also hands every beep to `observer` (none: pass null); for tests.
void setBeepObserver(std::function<void()> observer);

} // namespace Kit
