/*
 * Puts the compiled-in QUILLORY_FIXTURES folder before a relative path.
 */
#include "BenchFixtures.h"

namespace QuilloryBench {

std::string fixturePath(const char* relative) { return std::string(QUILLORY_FIXTURES "/") + relative; }

} // namespace QuilloryBench
