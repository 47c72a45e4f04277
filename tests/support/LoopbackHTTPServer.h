#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: it records each request
// (method, path, headers, body) and answers 204, or 200 with the body
// set for it, or what a handler answers for the request, keeping the
// connection open for more; or, when stalled, reads requests and never
// answers. Each connection is served on a thread of its own. Every wait is
// bounded in time.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace QuilloryTest {

struct ReceivedHTTPRequest {
    std::string method;
    std::string path;
    // Header names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;
};

struct HTTPAnswer {
    int status = 200;
    std::string contentType;
    std::string body;
};

// A port on 127.0.0.1 that nothing listens on (just now).
int freeLoopbackPort();

class LoopbackHTTPServer {
public:
    explicit LoopbackHTTPServer(bool stalled = false);
    ~LoopbackHTTPServer();
    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

    int port() const { return _port; }
    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path) const;
    // Waits until `count` requests arrived or the time is up; returns a copy of all.
    std::vector<ReceivedHTTPRequest> waitForRequests(size_t count, std::chrono::milliseconds limit);
    std::vector<ReceivedHTTPRequest> requests() const;
    // Later requests are answered 200 with this body (empty: 204 again).
    void setAnswer(std::string contentType, std::string body);
    // Later requests are answered by the handler, on the connection's thread.
    void setHandler(std::function<HTTPAnswer(const ReceivedHTTPRequest&)> handler);

private:
    void serve();
    void serveConnection(int fd);

    const bool _stalled;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    std::condition_variable _arrived;
    std::vector<ReceivedHTTPRequest> _requests;
    std::string _answerType;
    std::string _answerBody;
    std::function<HTTPAnswer(const ReceivedHTTPRequest&)> _handler;
    std::vector<std::thread> _connections; // joined by the serving thread
    std::thread _thread;
};

} // namespace QuilloryTest
