#pragma once
// Notifications a window posts, with the window as the object.

namespace Kit {

inline constexpr const char* WindowDidBecomeKeyNotification = "WindowDidBecomeKey";
inline constexpr const char* WindowDidResignKeyNotification = "WindowDidResignKey";

} // namespace Kit
