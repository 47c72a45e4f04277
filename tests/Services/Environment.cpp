// A private session bus for the whole program, started before anything
// connects to D-Bus and stopped at the end; the Qt core application the
// D-Bus connections need; Berlin local time and English texts.

#include "support/PrivateSessionBus.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ServicesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        bus = std::make_unique<QuilloryTest::PrivateSessionBus>();
        static int argc = 1;
        static char name[] = "test_Services";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
    void TearDown() override { bus.reset(); }

    std::unique_ptr<QuilloryTest::PrivateSessionBus> bus;
};

} // namespace

static QuilloryTest::Environment environment([] {
    QuilloryTest::pinTimeZone("Europe/Berlin");
    QuilloryTest::pinLanguage("en");
    QuilloryTest::offscreenWithoutDisplay();
    ::testing::AddGlobalTestEnvironment(new ServicesEnvironment());
});
