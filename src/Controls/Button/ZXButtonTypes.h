#pragma once
// The button's visual states and the state each falls back to when an
// appearance map has no entry for it, its events, and its layout options.

#include <cstdint>
#include <optional>

enum class ZXButtonState : uint8_t {
    normal = 0,
    over = 1,
    highlighted = 2,
    selected = 3,
    selectedOver = 4,
    selectedHighlighted = 5,
    disabled = 6,
    inactive = 7,
    inactiveSelected = 8,
};
constexpr int ZXButtonStateCount = 9;

// The next state along the lookup chain; none after `normal` and `disabled`.
constexpr std::optional<ZXButtonState> fallbackState(ZXButtonState state)
{
    switch (state) {
    case ZXButtonState::over:
    case ZXButtonState::highlighted:
    case ZXButtonState::selected:
    case ZXButtonState::inactive:
        return ZXButtonState::normal;
    case ZXButtonState::selectedOver:
    case ZXButtonState::selectedHighlighted:
    case ZXButtonState::inactiveSelected:
        return ZXButtonState::selected;
    case ZXButtonState::normal:
    case ZXButtonState::disabled:
        break;
    }
    return std::nullopt;
}

enum class ZXButtonEvent : uint8_t {
    pressDown = 0,
    pressUp = 1,
    // Actions may be registered for the two hover events; the button sends neither.
    mouseEntered = 2,
    mouseExited = 3,
    gainFocus = 4,
    lostFocus = 5,
};

enum class ZXButtonImagePosition : uint8_t { top = 0, left = 1, right = 2 };

struct ZXButtonInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const ZXButtonInsets&) const = default;
};
