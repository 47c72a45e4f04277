#pragma once
// Where the user's idle time (seconds since the last keyboard or mouse
// input) comes from.

#include <memory>

namespace Platform {

class IdleTimeSource {
public:
    virtual ~IdleTimeSource() = default;
    virtual double secondsSinceLastInput() = 0;
};

// The program's own last input, as reported by its user interface through
// noteUserInput; counts from the first call of any of these functions
// when no input was reported yet.
void noteUserInput();
double secondsSinceNotedInput();
std::unique_ptr<IdleTimeSource> makeNotedInputIdleSource();

// The X server's idle time through the screen-saver extension, loaded at
// run time; null when there is no X display or no extension.
std::unique_ptr<IdleTimeSource> makeX11IdleSource();

// X11 in an X session (not under Wayland, where X only sees its own
// clients), else the noted input.
std::unique_ptr<IdleTimeSource> makeDefaultIdleSource();

} // namespace Platform
