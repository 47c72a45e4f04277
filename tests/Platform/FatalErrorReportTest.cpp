/*
 * Checks that a program killed by a fatal signal leaves a readable report and still dies of that
 * signal. The crash happens in a forked child, which installs the reports itself, so the test
 * process survives to compare the signal and read the file.
 */
#include "Platform/Core/FatalErrorReport.h"

#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `crash` in a child with reports installed; answers the signal it died of.
int crashInChild(const std::string& folder, void (*crash)())
{
    pid_t child = fork();
    if (child == 0) {
        if (!Platform::installFatalErrorReports(folder, "Quillory 1.2.3"))
            _exit(2);
        crash();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A signal is answered as a positive number and a normal exit as zero or less: 0 if the crash
    // returned, -2 if installing failed. Neither can pass for an expected signal.
    return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

} // namespace

TEST(FatalErrorReport, AFatalSignalLeavesOneReportAndStillEndsTheProgramWithIt)
{
    struct Case {
        const char* name;
        void (*crash)();
        int signal;
        const char* words;
    };
    // The exception is thrown on its own thread, where nothing can catch it, so it ends in
    // std::terminate and SIGABRT.
    const Case cases[] = {
        {"abort", [] { std::abort(); }, SIGABRT, "abort"},
        {"uncaught exception", [] { std::thread([] { throw std::runtime_error("lost"); }).join(); }, SIGABRT, "abort"},
        {"segmentation fault", [] { raise(SIGSEGV); }, SIGSEGV, "segmentation fault"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the count below sees this crash's report only.
        DatabaseTest::TempFolder folder;
        std::string reports = folder.file("Reports");
        EXPECT_EQ(crashInChild(reports, c.crash), c.signal);

        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(reports))
            files.push_back(entry.path());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(std::filesystem::status(files[0]).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::ifstream in(files[0]);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().rfind("Quillory 1.2.3\nEnded by signal " + std::to_string(c.signal), 0), 0u) << text.str();
        EXPECT_NE(text.str().find(c.words), std::string::npos) << text.str();
    }
}
