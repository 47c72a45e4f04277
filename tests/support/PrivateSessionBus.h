/*
 * Writes the configuration, forks dbus-daemon and waits until it prints its address through a
 * pipe. If a step fails, the environment stays unchanged and isRunning() is false, so a test
 * should ask that first.
 */
#pragma once
// A D-Bus daemon of the test's own, started from a temporary configuration
// and stopped on destruction; DBUS_SESSION_BUS_ADDRESS points at it, so it
// must start before anything connects to the session bus.

#include "support/DatabaseTestSupport.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace QuilloryTest {

class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        std::string config = _folder.path() + "/bus.conf";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the daemon reads it.
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type>"
                                 "<listen>unix:dir="
                              << _folder.path()
                              << "</listen><auth>EXTERNAL</auth>"
                                 "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        // The daemon is our child and dies with us, even when a test crashes.
        int out[2];
        if (::pipe(out) != 0)
            return;
        // Built before the fork, so the child need not allocate memory before exec.
        std::string option = "--config-file=" + config;
        pid_t child = ::fork();
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execlp("dbus-daemon", "dbus-daemon", option.c_str(), "--nofork", "--print-address=1", nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        if (child < 0) {
            ::close(out[0]);
            return;
        }
        _pid = child;
        std::string line;
        char c;
        // Blocks until a newline or the end of the pipe. The end can arrive only because the
        // parent closed its own write end above.
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line.push_back(c);
        ::close(out[0]);
        _address = line;
        if (!_address.empty())
            setenv("DBUS_SESSION_BUS_ADDRESS", _address.c_str(), 1);
    }
    ~PrivateSessionBus()
    {
        // Zero means no child; kill with pid 0 would signal the whole process group.
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Both are needed: if exec fails, _pid is set but the address is empty.
    bool isRunning() const { return !_address.empty() && _pid > 0; }
    const std::string& address() const { return _address; }

private:
    // Also holds the socket, so the destructor stops the daemon before this member goes.
    DatabaseTest::TempFolder _folder;
    std::string _address;
    pid_t _pid = 0;
};

} // namespace QuilloryTest
