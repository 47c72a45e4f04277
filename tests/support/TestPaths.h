#pragma once
// The folders the test programs find their files in, fixed by the build.
// Only TestPaths.cpp sees the build's paths, so no other test source
// depends on where the tree lies.

#include <string>

namespace QuilloryTest {

// tests/fixtures of the source tree.
const std::string& fixturesFolder();
// The build folder, where pictures for a person to look at are saved.
const std::string& buildFolder();
// Where the build compiles a comma-decimal locale when the system has none.
const std::string& testLocalesFolder();
// resources/ of the source tree.
const std::string& sourceResourcesFolder();
// The built dot helper (empty in a build without the interface).
const std::string& dotHelperFile();

} // namespace QuilloryTest
