#pragma once
// The issue reporter: when the program dies of a fatal signal (a crash, an
// abort, and so an uncaught exception) it writes a short report file into a
// folder and then dies as it would have. Nothing is sent anywhere. The
// handler uses only async-signal-safe calls: the folder and the program's
// text are prepared when it is installed.

#include <string>

namespace Platform {

// Reports go to "<folder>/report-<pid>-<seconds>.txt" (mode 0600); the
// folder is made (0700) when missing. `header` opens every report.
// False when the folder cannot be made. Installing again replaces both.
bool installFatalErrorReports(const std::string& folder, const std::string& header);

} // namespace Platform
