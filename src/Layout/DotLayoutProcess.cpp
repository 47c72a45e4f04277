// The helper is started with posix_spawn (fork alone is unsafe in a
// threaded program), with one socket as its standard input and output and
// every other descriptor closed; no shell. Writes use MSG_NOSIGNAL, so a
// helper that dies early costs no SIGPIPE. The helper is always reaped.

#include "Layout/DotLayoutProcess.h"

#include "Layout/DotLayoutWire.h"
#include "Platform/Core/Paths.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; posix_spawn gets it below, so the helper inherits
// our environment.
extern char** environ;

namespace {

// How often a waiting layout asks whether it was cancelled.
constexpr int kPollMilliseconds = 5;

// Guards the string behind overridePath(), so that reference may be used only while this is held.
// An empty string means no override.
std::mutex pathLock;
std::string& overridePath()
{
    static std::string path;
    return path;
}

// Owns one descriptor and closes it on every way out of a scope; -1 means there is nothing to
// close.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Starts the helper with childEnd as its input and output and gives its pid, or -1 when it could
// not be started.
pid_t spawnHelper(const std::string& helper, int childEnd)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    // The copies made by dup2 lose the close-on-exec flag, so they survive into the helper. They
    // must come before the closefrom, which closes childEnd itself. Standard error is left alone,
    // so the helper's messages appear with ours.
    posix_spawn_file_actions_adddup2(&actions, childEnd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, childEnd, STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A signal mask and ignored signals pass through exec. The helper therefore starts with
    // nothing blocked and with SIGPIPE back at its default, whatever this thread had set.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {const_cast<char*>(helper.c_str()), nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, and takes the path as it is,
    // without searching PATH.
    int error = posix_spawn(&pid, helper.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Waits for the helper to end; false unless it exited with 0.
bool reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    // A helper ended by a signal, our own SIGKILL included, has not exited in this sense and gives
    // false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Returns a copy, taken under the lock when there is an override, so a later setDotHelperPath
// cannot change it under the caller.
std::string dotHelperPath()
{
    {
        std::lock_guard lock(pathLock);
        if (!overridePath().empty())
            return overridePath();
    }
    return Platform::executableDirectory() + "/quillory-dot";
}

void setDotHelperPath(std::string path)
{
    std::lock_guard lock(pathLock);
    overridePath() = std::move(path);
}

DotLayoutResult runDotLayoutInHelper(const std::string& helper, const DotGraph& graph,
                                     const std::function<bool()>& cancelled, const char* engine,
                                     DotHelperOutcome& outcome)
{
    // Set first, so every early return below reports Unavailable unless it says otherwise.
    outcome = DotHelperOutcome::Unavailable;
    auto isCancelled = [&] { return cancelled && cancelled(); };
    if (isCancelled()) {
        outcome = DotHelperOutcome::Cancelled;
        return {};
    }
    if (::access(helper.c_str(), X_OK) != 0)
        return {};
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return {};
    Descriptor ours{ends[0]}, theirs{ends[1]};
    pid_t pid = spawnHelper(helper, theirs.fd);
    if (pid < 0)
        return {};
    ::close(theirs.fd);
    // With our copy of the helper's end closed, the helper's exit reaches us as end of stream. The
    // -1 stops the destructor from closing the same number twice.
    theirs.fd = -1;

    const std::string request = writeDotGraph(graph, engine);
    size_t written = 0;
    std::string answer;
    bool complete = false;
    char buffer[1 << 16];
    // Sending and receiving share one loop, so neither side can block for good on a full socket
    // buffer while the other waits to write.
    while (!complete) {
        if (isCancelled()) {
            ::kill(pid, SIGKILL);
            reap(pid);
            outcome = DotHelperOutcome::Cancelled;
            return {};
        }
        // POLLOUT is asked for only while request bytes remain; an idle socket is nearly always
        // writable, and poll would otherwise return at once and spin.
        pollfd wait{ours.fd, short(POLLIN | (written < request.size() ? POLLOUT : 0)), 0};
        int ready = ::poll(&wait, 1, kPollMilliseconds);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        if (written < request.size() && (wait.revents & POLLOUT)) {
            ssize_t put = ::send(ours.fd, request.data() + written, request.size() - written,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put < 0 && errno != EAGAIN && errno != EINTR)
                break;
            // Closing only the sending half marks the end of the request for the helper while its
            // answer can still come in.
            if (put > 0 && (written += size_t(put)) == request.size())
                ::shutdown(ours.fd, SHUT_WR);
        }
        // A hangup or error also goes through recv, so bytes still queued are read before the end
        // of stream or the error ends the loop.
        if (wait.revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t got = ::recv(ours.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got < 0 && errno != EAGAIN && errno != EINTR)
                break;
            if (got == 0)
                complete = true;
            else if (got > 0 && (answer.size() + size_t(got) > kDotWireMaximumBytes))
                break;
            else if (got > 0)
                answer.append(buffer, size_t(got));
        }
    }
    // Each break leaves the loop with the helper possibly still running; without the kill, reap
    // could wait on it forever.
    if (!complete)
        ::kill(pid, SIGKILL);
    bool exited = reap(pid);
    DotLayoutResult result;
    // An answer counts only if the stream ended, the helper exited with 0, the whole request was
    // sent and the text parses. A "failed" answer parses too, so it is LaidOut with `succeeded`
    // false and is not tried again in this process.
    if (!complete || !exited || written < request.size() ||
        !readDotLayoutResult(answer, graph.nodes.size(), graph.links.size(), result))
        return {};
    outcome = DotHelperOutcome::LaidOut;
    return result;
}

DotLayoutResult runStoppableDotLayout(const DotGraph& graph, const std::function<bool()>& cancelled,
                                      const char* engine)
{
    if (graph.nodes.size() >= kDotHelperMinimumNodes) {
        DotHelperOutcome outcome;
        DotLayoutResult result = runDotLayoutInHelper(dotHelperPath(), graph, cancelled, engine, outcome);
        // A cancelled run returns here as well, with an empty result, instead of starting over in
        // this process.
        if (outcome != DotHelperOutcome::Unavailable)
            return result;
        // exchange gives back the old value, so only the first failure in the process prints the
        // message.
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true))
            std::fprintf(stderr, "The dot helper %s did not answer; large layouts run in this process\n",
                         dotHelperPath().c_str());
    }
    return runDotLayout(graph, cancelled, engine);
}
