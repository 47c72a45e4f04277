#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: it records each request
// (method, path, headers, body) and answers 204, or 200 with the body
// set for it, keeping the connection open for more; or, when stalled, reads requests and never answers.
// Every wait is bounded in time.

#include <atomic>
#include <chrono>
#include <condition_variable>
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
    std::thread _thread;
};

} // namespace QuilloryTest
