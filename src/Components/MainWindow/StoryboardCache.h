#pragma once
// Every scene taken by identifier comes from a storyboard loaded once per
// process: the first request for a name loads it and keeps it; later
// requests answer the same object. Names compare with exact case. A name
// with no scenes loads nothing and is not kept (the error is reported).
// The application's scenes are registered before the first load.

#include "Platform/Kit/Storyboard.h"

#include <string>

// The storyboards of the application.
inline constexpr const char* MainStoryboardName = "Main";
inline constexpr const char* AuxStoryboardName = "Aux";
inline constexpr const char* PreferencesStoryboardName = "Preferences";
inline constexpr const char* SyncStoryboardName = "Sync";
inline constexpr const char* DebugStoryboardName = "Debug";

// Main thread only; null when nothing is registered under the name.
Kit::Storyboard* storyboardNamed(const std::string& name);

// Registers the scenes of the application's storyboards; run once, by the
// first storyboardNamed.
void registerApplicationScenes();
