// Every transfer runs on the worker with a bounded time and checks the stop
// flag from libcurl's progress callback, so the destructor's join waits at
// most about a second even when the server never answers.
#include "Platform/Core/HTTPPostQueue.h"

#include <curl/curl.h>

namespace Platform {

namespace {

// libcurl takes any other return value as a write error, and without a callback it would print the
// answer to standard output.
size_t discardAnswer(char*, size_t size, size_t count, void*) { return size * count; }

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

HTTPPostQueue::HTTPPostQueue(Options options) : _options(std::move(options))
{
    initialiseCurlOnce();
    // Started only after every other member is built, since run() uses them at once.
    _worker = std::thread([this] { run(); });
}

HTTPPostQueue::~HTTPPostQueue()
{
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex, so the worker cannot check its wait condition, miss the change and
        // then sleep through the notification.
        _stop = true;
        _waiting.clear();
    }
    _wake.notify_all();
    _worker.join();
}

bool HTTPPostQueue::post(std::string body)
{
    {
        std::lock_guard lock(_mutex);
        // Only waiting bodies count: with capacity 100, a hundred can wait beside the one in
        // flight.
        if (_stop || _waiting.size() >= _options.capacity)
            return false;
        _waiting.push_back(std::move(body));
    }
    _wake.notify_one();
    return true;
}

size_t HTTPPostQueue::attempted() const
{
    std::lock_guard lock(_mutex);
    return _attempted;
}

bool HTTPPostQueue::stopping() const
{
    // Called on the worker from the progress callback. That cannot deadlock, because run() holds
    // no lock during a transfer.
    std::lock_guard lock(_mutex);
    return _stop;
}

void HTTPPostQueue::run()
{
    CURL* curl = curl_easy_init();
    // An empty value removes the "Expect: 100-continue" header, with which libcurl would pause
    // before sending a larger body.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, _options.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, _options.protocols.c_str());
        curl_easy_setopt(curl, CURLOPT_USERAGENT, _options.userAgent.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // Keeps libcurl from using signals for time-outs, which do not suit a program with several
        // threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!_options.caFile.empty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, _options.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_options.timeout.count()));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_options.timeout.count()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardAnswer);
        // Progress reporting is off by default, and the callback that checks for stopping would
        // then not be called.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION,
                         +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
                             // A non-zero result makes libcurl abort the transfer.
                             return static_cast<HTTPPostQueue*>(self)->stopping() ? 1 : 0;
                         });
    }
    for (;;) {
        std::string body;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stop || !_waiting.empty(); });
            if (_stop)
                break;
            body = std::move(_waiting.front());
            _waiting.pop_front();
            // Counted when taken from the queue, before the outcome is known.
            ++_attempted;
        }
        // Without a handle the worker still empties the queue, so it does not stay full.
        if (!curl)
            continue;
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        // libcurl keeps this pointer without copying, so the body must live until the transfer
        // returns. The size is set apart because a body may contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_perform(curl);
    }
    if (curl)
        curl_easy_cleanup(curl);
    // Freed after the handle, which refers to the list until its cleanup.
    curl_slist_free_all(headers);
}

} // namespace Platform
