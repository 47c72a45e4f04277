// The post queue over TLS to an openssl test server on 127.0.0.1: the body
// arrives when the server's certificate is trusted, and nothing is sent to
// a server whose certificate the system does not trust.
#include "Platform/Core/HTTPPostQueue.h"
#include "support/DatabaseTestSupport.h"
#include "support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A file that cannot be opened gives an empty string, so callers can poll for text before the
// server has created its output file.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "openssl s_server" with a fresh self-signed certificate for 127.0.0.1,
// writing what it receives to a file; stopped when the fixture ends.
class TLSTestServer {
public:
    // Failure is reported through ready, which stays false after an early return. Tests must check
    // it before they use the server.
    TLSTestServer()
    {
        cert = folder.path() + "/cert.pem";
        std::string key = folder.path() + "/key.pem";
        // The address is also given as an IP subjectAltName, because clients match an IP address
        // in a URL against that entry. The timeout keeps a stuck key generation from holding up
        // the test run.
        std::string make = "timeout 30 openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                           " -addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert + "' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0)
            return;
        port = QuilloryTest::freeLoopbackPort();
        received = folder.path() + "/received.txt";
        int input[2];
        if (::pipe(input) != 0)
            return;
        _pid = ::fork();
        if (_pid == 0) {
            // The server ends when its input does; the pipe stays open until the test stops it.
            ::dup2(input[0], 0);
            int out = ::open(received.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::close(input[1]);
            // From here the child either becomes openssl or ends with _exit, so it never returns
            // into the test program or runs its cleanup. If openssl cannot be started, "ACCEPT" is
            // never written and ready stays false.
            std::string accept = "127.0.0.1:" + std::to_string(port);
            ::execlp("openssl", "openssl", "s_server", "-accept", accept.c_str(), "-cert", cert.c_str(), "-key",
                     key.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(input[0]);
        // The parent keeps the write end open without writing to it. Closing it early would give
        // the server end of input and stop it.
        _input = input[1];
        // The server prints "ACCEPT" once it is listening; connecting before that could be
        // refused.
        ready = waitFor("ACCEPT", std::chrono::seconds(10));
    }
    ~TLSTestServer()
    {
        // The check matters beyond tidiness: kill with -1 would signal every process the user may
        // signal. Waiting for the child leaves no zombie, and it ends the writing before the
        // folder member is destroyed.
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
        if (_input >= 0)
            ::close(_input);
    }
    // Reads the whole file again every 20 ms, so text that arrives in pieces is still found once
    // it is complete.
    bool waitFor(const std::string& text, std::chrono::milliseconds limit) const
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (fileText(received).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port) + "/collect"; }

    // Declared first, so it exists before the paths built from it and is destroyed after them.
    DatabaseTest::TempFolder folder;
    std::string cert;
    std::string received;
    int port = 0;
    bool ready = false;

private:
    pid_t _pid = -1;
    int _input = -1;
};

bool haveOpenSSLTool() { return std::system("command -v openssl >/dev/null 2>&1") == 0; }

} // namespace

TEST(HTTPSPostQueueTest, PostsOverTLSOnlyToATrustedServer)
{
    if (!haveOpenSSLTool())
        GTEST_SKIP() << "the openssl command is not installed";
    struct Case {
        bool trustTheServer;
        bool arrives;
    };
    // Each case gets a server, certificate and output file of its own, so the body from the first
    // case cannot be found in the second.
    for (Case c : {Case{true, true}, Case{false, false}}) {
        TLSTestServer server;
        ASSERT_TRUE(server.ready) << fileText(server.received);
        {
            Platform::HTTPPostQueue::Options options;
            options.url = server.url();
            options.userAgent = "Quillory/57T (X11; Linux x86_64 6_1_0)";
            options.timeout = std::chrono::seconds(5);
            // Without a CA file the fresh self-signed certificate is unknown to the system, and
            // the transfer has to fail.
            if (c.trustTheServer)
                options.caFile = server.cert;
            Platform::HTTPPostQueue queue(options);
            EXPECT_TRUE(queue.post("v=1&t=event&ec=Link"));
            // The server writes the decrypted request to its output, where the body can be
            // searched for. The case that expects nothing waits its full second; the other returns
            // as soon as the body shows up.
            bool arrived = server.waitFor("v=1&t=event&ec=Link", std::chrono::seconds(c.arrives ? 10 : 1));
            EXPECT_EQ(arrived, c.arrives) << fileText(server.received);
        }
        if (c.arrives) {
            // The request line and headers come before the body, so they are in the file once the
            // body has been found.
            std::string text = fileText(server.received);
            EXPECT_NE(text.find("POST /collect HTTP/1.1"), std::string::npos);
            EXPECT_NE(text.find("User-Agent: Quillory/57T (X11; Linux x86_64 6_1_0)"), std::string::npos);
        }
    }
}
