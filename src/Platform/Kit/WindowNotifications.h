#pragma once
// Notifications a window posts, with the window as the object: it became
// or stopped being the key window, it moved or changed size, it is about
// to close, or it entered or left full screen.

namespace Kit {

inline constexpr const char* WindowDidBecomeKeyNotification = "WindowDidBecomeKey";
inline constexpr const char* WindowDidResignKeyNotification = "WindowDidResignKey";
inline constexpr const char* WindowDidResizeNotification = "WindowDidResize";
inline constexpr const char* WindowDidMoveNotification = "WindowDidMove";
inline constexpr const char* WindowWillCloseNotification = "WindowWillClose";
inline constexpr const char* WindowDidEnterFullScreenNotification = "WindowDidEnterFullScreen";
inline constexpr const char* WindowDidExitFullScreenNotification = "WindowDidExitFullScreen";

} // namespace Kit
