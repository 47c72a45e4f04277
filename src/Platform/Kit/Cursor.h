#pragma once
// The pointer's shape over a window: the platform's own, or one of the two
// hands of a view that grabs and moves its content.

namespace Kit {

class Window;

enum class Cursor { standard, openHand, closedHand };

// Over the whole window until set again; `standard` hands the shape back
// to whatever the window's views ask for.
void setCursor(Window* window, Cursor cursor);
Cursor cursor(const Window* window);

} // namespace Kit
