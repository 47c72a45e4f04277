#pragma once
// Posts bodies to one address from a worker thread, one at a time over one
// reused connection, and never reads the answer: a body that cannot be
// delivered (no network, time-out, error status) is lost. post() never
// blocks; beyond `capacity` waiting bodies, new ones are dropped. Only the
// allowed protocols are used (HTTPS unless told otherwise), with the
// server's certificate and name checked; nothing is stored on disk and
// redirects are not followed. Destroying the queue abandons what waits and
// aborts the body in flight within about a second.
// post() is safe from any thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace Platform {

class HTTPPostQueue {
public:
    struct Options {
        std::string url;
        std::string userAgent;
        std::chrono::milliseconds timeout{60000};
        size_t capacity = 100;
        // Comma-separated libcurl protocol names.
        std::string protocols = "https";
        // Extra certificates to trust instead of the system's (tests).
        std::string caFile;
    };

    explicit HTTPPostQueue(Options options);
    ~HTTPPostQueue();
    HTTPPostQueue(const HTTPPostQueue&) = delete;
    HTTPPostQueue& operator=(const HTTPPostQueue&) = delete;

    // False when the body was dropped because the queue is full.
    bool post(std::string body);
    // Bodies handed to the network so far, delivered or not.
    size_t attempted() const;

private:
    void run();
    bool stopping() const;

    const Options _options;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::string> _waiting;
    size_t _attempted = 0;
    bool _stop = false;
    std::thread _worker;
};

} // namespace Platform
