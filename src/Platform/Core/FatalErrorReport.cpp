// The handler runs on the failing thread with a possibly broken heap: it
// formats into a fixed buffer, writes with write(2), restores the default
// action and raises the signal again, so the exit status and any core file
// stay what they would have been.

#include "Platform/Core/FatalErrorReport.h"

#include "Platform/Core/Paths.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

// The handler reads its texts from these fixed buffers, filled at installation, so it needs
// neither the heap nor a std::string that may be damaged by then.
char s_folder[4096];
char s_header[512];
const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Appends text to the buffer, always terminated.
void append(char* buffer, size_t size, const char* text)
{
    // Appending starts at the terminator found here, so the buffer must already hold a terminated
    // text. What does not fit is cut, with one byte kept for the new terminator.
    size_t used = std::strlen(buffer);
    while (*text && used + 1 < size)
        buffer[used++] = *text++;
    buffer[used] = 0;
}

// Written by hand because snprintf is not async-signal-safe. Digits come out lowest first and are
// then reversed: -42 is collected as "24-" and becomes "-42".
void appendNumber(char* buffer, size_t size, long long value)
{
    char digits[24];
    int n = 0;
    bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest long long, whose positive value
    // no long long can hold.
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v && n < 22);
    if (negative)
        digits[n++] = '-';
    char text[24];
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = 0;
    append(buffer, size, text);
}

void writeReport(int signalNumber)
{
    // The 64 extra bytes hold "/report-", both numbers, the dash and ".txt" even behind a folder
    // of the greatest length.
    char path[sizeof s_folder + 64] = {0};
    append(path, sizeof path, s_folder);
    append(path, sizeof path, "/report-");
    appendNumber(path, sizeof path, getpid());
    append(path, sizeof path, "-");
    appendNumber(path, sizeof path, static_cast<long long>(time(nullptr)));
    append(path, sizeof path, ".txt");
    // O_EXCL never overwrites an existing report; if the name is taken or the folder is gone, the
    // program dies without a new one.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char text[1024] = {0};
    append(text, sizeof text, s_header);
    append(text, sizeof text, "\nEnded by signal ");
    appendNumber(text, sizeof text, signalNumber);
    append(text, sizeof text, " (");
    append(text, sizeof text, signalNumber == SIGSEGV ? "segmentation fault"
                              : signalNumber == SIGBUS ? "bus error"
                              : signalNumber == SIGILL ? "illegal instruction"
                              : signalNumber == SIGFPE ? "arithmetic error"
                                                       : "abort");
    append(text, sizeof text, ") at ");
    appendNumber(text, sizeof text, static_cast<long long>(time(nullptr)));
    append(text, sizeof text, " seconds since 1970.\n");
    ssize_t ignored = write(fd, text, std::strlen(text));
    (void)ignored;
    close(fd);
}

void handleFatalSignal(int signalNumber)
{
    int savedErrno = errno;
    writeReport(signalNumber);
    errno = savedErrno;
    std::signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

} // namespace

bool installFatalErrorReports(const std::string& folder, const std::string& header)
{
    // A longer folder is refused rather than cut, because a cut path would name another place. A
    // long header is merely cut to 511 bytes.
    if (folder.size() >= sizeof s_folder || !makeDirectories(folder))
        return false;
    std::strncpy(s_folder, folder.c_str(), sizeof s_folder - 1);
    s_folder[sizeof s_folder - 1] = 0;
    std::strncpy(s_header, header.c_str(), sizeof s_header - 1);
    s_header[sizeof s_header - 1] = 0;
    struct sigaction action {};
    action.sa_handler = handleFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action on entry, so the same fault inside the handler ends
    // the process instead of looping. SA_NODEFER leaves the signal unblocked, so raise() takes
    // effect at once.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int signalNumber : kSignals)
        sigaction(signalNumber, &action, nullptr);
    return true;
}

} // namespace Platform
