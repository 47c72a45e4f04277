#pragma once
// The source tree's folders, for a program run from its build folder. Only
// SourceTree.cpp is compiled with the clone's paths, so that every other
// source compiles the same in any clone.

namespace Platform {

// The source tree's resources folder.
const char* sourceTreeResourceDirectory();
// The source tree's model folder.
const char* sourceTreeModelDirectory();

} // namespace Platform
