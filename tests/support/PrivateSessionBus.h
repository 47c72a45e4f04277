#pragma once
// A D-Bus daemon of the test's own, started from a temporary configuration
// and stopped on destruction; DBUS_SESSION_BUS_ADDRESS points at it, so it
// must start before anything connects to the session bus.

#include "support/DatabaseTestSupport.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/types.h>

namespace QuilloryTest {

class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        std::string config = _folder.path() + "/bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type>"
                                 "<listen>unix:dir="
                              << _folder.path()
                              << "</listen><auth>EXTERNAL</auth>"
                                 "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        std::string command = "dbus-daemon --config-file=" + config + " --fork --print-address=1 --print-pid=1";
        FILE* out = ::popen(command.c_str(), "r");
        if (!out)
            return;
        char line[1024];
        if (std::fgets(line, sizeof line, out))
            _address = trimmed(line);
        if (std::fgets(line, sizeof line, out))
            _pid = static_cast<pid_t>(std::atol(line));
        ::pclose(out);
        if (!_address.empty())
            setenv("DBUS_SESSION_BUS_ADDRESS", _address.c_str(), 1);
    }
    ~PrivateSessionBus()
    {
        if (_pid > 0)
            ::kill(_pid, SIGTERM);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isRunning() const { return !_address.empty() && _pid > 0; }
    const std::string& address() const { return _address; }

private:
    static std::string trimmed(std::string text)
    {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }

    DatabaseTest::TempFolder _folder;
    std::string _address;
    pid_t _pid = 0;
};

} // namespace QuilloryTest
