#pragma once
// Notifications a window posts, with the window as the object: it became
// or stopped being the key window.

namespace Kit {

inline constexpr const char* WindowDidBecomeKeyNotification = "WindowDidBecomeKey";
inline constexpr const char* WindowDidResignKeyNotification = "WindowDidResignKey";

} // namespace Kit
