/*
 * Keeps one process-wide argument list behind a mutex; both setters replace it whole, the
 * argc/argv one by converting and calling the other.
 */
#include "Platform/Core/ProcessArguments.h"

#include <mutex>

namespace Platform {
namespace {

std::mutex argumentsMutex;

// A function-local static is built on first use, so other static initialisers can call this.
std::vector<std::string>& storedArguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}

} // namespace

const std::vector<std::string>& processArguments()
{
    std::lock_guard<std::mutex> lock(argumentsMutex);
    return storedArguments();
}

void setProcessArguments(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] ? argv[i] : "");
    setProcessArguments(std::move(arguments));
}

void setProcessArguments(std::vector<std::string> arguments)
{
    std::lock_guard<std::mutex> lock(argumentsMutex);
    storedArguments() = std::move(arguments);
}

} // namespace Platform
