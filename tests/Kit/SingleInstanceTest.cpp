#include "Platform/Kit/SingleInstance.h"

#include "support/KitTestSupport.h"

#include <QEventLoop>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>

namespace {

// A fresh name per test, so runs in parallel never meet.
std::string uniqueName()
{
    return "quillory-test-" + QUuid::createUuid().toString(QUuid::Id128).toStdString();
}

// The first instance runs on its own thread with its own event loop, as a
// separate process would: the later claim blocks while it waits for the answer.
class RunningInstance {
public:
    explicit RunningInstance(const std::string& name)
    {
        _thread.reset(QThread::create([this, name] {
            SingleInstanceGuard guard(name, this);
            QEventLoop loop;
            _loop = &loop;
            _claimed = guard.instance.claim() == Kit::SingleInstance::Claim::First;
            _ready = true;
            loop.exec();
        }));
        _thread->start();
        while (!_ready)
            QThread::msleep(5);
    }
    ~RunningInstance()
    {
        QMetaObject::invokeMethod(_loop, "quit", Qt::QueuedConnection);
        _thread->wait();
    }
    bool claimed() const { return _claimed; }
    int activations() const { return _activations; }

private:
    struct SingleInstanceGuard {
        SingleInstanceGuard(const std::string& name, RunningInstance* owner) : instance(name)
        {
            instance.setActivationHandler([owner] { ++owner->_activations; });
        }
        Kit::SingleInstance instance;
    };

    std::unique_ptr<QThread> _thread;
    QEventLoop* _loop = nullptr;
    std::atomic<bool> _ready{false};
    std::atomic<bool> _claimed{false};
    std::atomic<int> _activations{0};
};

} // namespace

TEST(SingleInstanceTest, LaterLaunchesReachTheRunningInstanceAndAreToldToExit)
{
    KitTest::startApplication();
    std::string name = uniqueName();
    RunningInstance first(name);
    ASSERT_TRUE(first.claimed());

    for (int launch = 1; launch <= 2; ++launch) {
        Kit::SingleInstance later(name);
        EXPECT_EQ(later.claim(), Kit::SingleInstance::Claim::Handed);
        EXPECT_EQ(first.activations(), launch);
    }
}

TEST(SingleInstanceTest, OtherNamesAndLeftoversOfADeadInstanceDoNotStopAStart)
{
    KitTest::startApplication();
    std::string name = uniqueName();
    RunningInstance other(uniqueName());
    ASSERT_TRUE(other.claimed());

    // A socket file nobody listens on, as an instance that crashed leaves it.
    Kit::SingleInstance probe(name);
    std::ofstream(probe.socketPath()) << "left over";

    Kit::SingleInstance instance(name);
    EXPECT_EQ(instance.claim(500), Kit::SingleInstance::Claim::First) << instance.error();
    EXPECT_EQ(other.activations(), 0);
}
