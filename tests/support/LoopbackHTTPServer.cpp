/*
 * Accepts loopback connections on one serving thread and hands each to a further thread, which
 * cuts requests out of the byte stream, logs them and sends answers. The log, the fixed answer and
 * the handler are shared with the test's thread under one mutex, and a condition variable wakes
 * waiters as requests arrive. The loops look at a stop flag between short polls, so destruction
 * can join the threads before it closes the listener.
 */
#include "support/LoopbackHTTPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace QuilloryTest {

namespace {

// Time a poll waits before looking at the stop flag again.
constexpr int kServerPollMilliseconds = 50;

std::string lowercased(std::string text)
{
    // Taking unsigned char matters: std::tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// One request from the front of `buffer`, removed from it; false while incomplete.
bool takeHTTPRequest(std::string& buffer, ReceivedHTTPRequest& request)
{
    // Until the blank line has arrived nothing is removed, so the caller can append more bytes and
    // try again.
    size_t headEnd = buffer.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return false;
    std::string head = buffer.substr(0, headEnd);
    ReceivedHTTPRequest parsed;
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    size_t space1 = requestLine.find(' ');
    size_t space2 = requestLine.find(' ', space1 + 1);
    parsed.method = requestLine.substr(0, space1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 6 - 3 - 1 = 2 characters
    // "/a".
    parsed.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
    // Each pass begins at the CRLF before a header. The last header has none after it, since the
    // head stops short of the blank line, and npos then ends the loop.
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
        size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        size_t valueStart = line.find_first_not_of(' ', colon + 1);
        parsed.headers[lowercased(line.substr(0, colon))] =
            valueStart == std::string::npos ? std::string() : line.substr(valueStart);
    }
    size_t length = 0;
    if (auto it = parsed.headers.find("content-length"); it != parsed.headers.end())
        length = std::stoul(it->second);
    // With a head of 60 bytes and a length of 10, 74 bytes are needed; at 70 the whole request
    // stays in the buffer.
    if (buffer.size() < headEnd + 4 + length)
        return false;
    parsed.body = buffer.substr(headEnd + 4, length);
    // Bytes after the body belong to the next request and stay.
    buffer.erase(0, headEnd + 4 + length);
    request = std::move(parsed);
    return true;
}

std::string httpAnswerText(const HTTPAnswer& answer)
{
    std::string reason = answer.status == 200 ? "OK" : answer.status == 204 ? "No Content" : "Status";
    std::string text = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason + "\r\n";
    if (!answer.contentType.empty())
        text += "Content-Type: " + answer.contentType + "\r\n";
    // The connection stays open, so the length is what tells the client where the body ends.
    return text + "Content-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n" + answer.body;
}

} // namespace

// Binds to port 0 so that the system picks a free port, reads it back, and gives it up again by
// closing the socket.
int freeLoopbackPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

LoopbackHTTPServer::LoopbackHTTPServer(bool stalled) : _stalled(stalled)
{
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(_listener, 8);
    socklen_t size = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size);
    _port = ntohs(address.sin_port);
    // Started last, because serve() uses the listener at once.
    _thread = std::thread([this] { serve(); });
}

LoopbackHTTPServer::~LoopbackHTTPServer()
{
    // The flag comes first, or the join would never return; the listener closes last because
    // serve() polls it until then.
    _stop = true;
    _thread.join();
    ::close(_listener);
}

std::string LoopbackHTTPServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<ReceivedHTTPRequest> LoopbackHTTPServer::waitForRequests(size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(_mutex);
    // The count is tested before sleeping, so earlier requests satisfy it at once. On a timeout
    // the result may hold fewer than asked for.
    _arrived.wait_for(lock, limit, [&] { return _requests.size() >= count; });
    return _requests;
}

std::vector<ReceivedHTTPRequest> LoopbackHTTPServer::requests() const
{
    std::lock_guard lock(_mutex);
    return _requests;
}

void LoopbackHTTPServer::setAnswer(std::string contentType, std::string body)
{
    std::lock_guard lock(_mutex);
    _answerType = std::move(contentType);
    _answerBody = std::move(body);
}

void LoopbackHTTPServer::setHandler(std::function<HTTPAnswer(const ReceivedHTTPRequest&)> handler)
{
    std::lock_guard lock(_mutex);
    _handler = std::move(handler);
}

void LoopbackHTTPServer::serve()
{
    while (!_stop) {
        pollfd listening{_listener, POLLIN, 0};
        if (::poll(&listening, 1, kServerPollMilliseconds) <= 0)
            continue;
        int fd = ::accept(_listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        _connections.emplace_back([this, fd] {
            serveConnection(fd);
            ::close(fd);
        });
    }
    // Ended connection threads also stay in the vector until joined here.
    for (std::thread& connection : _connections)
        connection.join();
}


void LoopbackHTTPServer::serveConnection(int fd)
{
    // Kept across reads, as a request may come in pieces or several in one read.
    std::string buffer;
    char chunk[4096];
    while (!_stop) {
        pollfd connection{fd, POLLIN, 0};
        if (::poll(&connection, 1, kServerPollMilliseconds) <= 0)
            continue;
        ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return;
        buffer.append(chunk, static_cast<size_t>(got));
        ReceivedHTTPRequest request;
        while (takeHTTPRequest(buffer, request)) {
            {
                // Logged before answering, so a client that has its answer finds its request in
                // the log.
                std::lock_guard lock(_mutex);
                _requests.push_back(request);
            }
            _arrived.notify_all();
            if (!_stalled) {
                std::function<HTTPAnswer(const ReceivedHTTPRequest&)> handler;
                HTTPAnswer fixed{204, "", ""};
                {
                    // Copied under the lock but called after it is released, so a handler may
                    // itself read the log.
                    std::lock_guard lock(_mutex);
                    handler = _handler;
                    if (!_answerBody.empty())
                        fixed = {200, _answerType, _answerBody};
                }
                std::string answer = httpAnswerText(handler ? handler(request) : fixed);
                for (size_t sent = 0; sent < answer.size() && !_stop;) {
                    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE;
                    // a partial send continues from where it stopped.
                    ssize_t wrote = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                    if (wrote <= 0)
                        return;
                    sent += size_t(wrote);
                }
            }
        }
    }
}

} // namespace QuilloryTest
