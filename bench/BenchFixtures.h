#pragma once
// Files of tests/fixtures, found from any working folder. Only
// BenchFixtures.cpp sees where the source tree lies.

#include <string>

namespace QuilloryBench {

// "<tests/fixtures>/<relative>".
std::string fixturePath(const char* relative);

} // namespace QuilloryBench
