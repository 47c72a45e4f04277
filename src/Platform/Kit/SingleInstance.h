#pragma once
// One running instance per name. The first process to claim the name
// listens on a local socket; a later one finds it listening, asks it to
// show itself and is told to exit. A lock file around the check and the
// start of listening keeps two simultaneous starts from both becoming the
// first.
// The socket and the lock live in $XDG_RUNTIME_DIR (else /tmp), named with
// the user id, so users never meet each other's instance.

#include <functional>
#include <memory>
#include <string>

class QLocalServer;

namespace Kit {

class SingleInstance {
public:
    // `name`: a plain file name (letters, digits, '-', '_', '.').
    explicit SingleInstance(std::string name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Claim {
        First,      // this process runs: it now listens
        Handed,     // another instance runs and was asked to show itself
        Failed,     // neither: no lock and no answer (the reason is in error())
    };
    // Tries for `timeoutMs` to claim the name or reach the instance holding it.
    Claim claim(int timeoutMs = 3000);

    // Runs on the main thread each time a later launch reaches this one.
    void setActivationHandler(std::function<void()> handler) { _activation = std::move(handler); }

    const std::string& error() const { return _error; }
    // Where the socket is; for messages and tests.
    std::string socketPath() const;

private:
    bool askRunningInstance(int timeoutMs);
    bool listen();

    std::string _name;
    std::unique_ptr<QLocalServer> _server;
    std::function<void()> _activation;
    std::string _error;
};

} // namespace Kit
