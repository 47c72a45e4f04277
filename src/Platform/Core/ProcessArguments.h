#pragma once
// The command-line arguments of the process, as main received them. Tests
// and embedders may replace them before anything reads them.

#include <string>
#include <vector>

namespace Platform {

// Everything after the program name.
const std::vector<std::string>& processArguments();
void setProcessArguments(int argc, const char* const* argv);
void setProcessArguments(std::vector<std::string> arguments);

} // namespace Platform
