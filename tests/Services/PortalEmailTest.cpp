// A message composed through the e-mail portal on the private bus, and the
// same request on a bus where no portal answers.

#include "FakeServers.h"
#include "FakeServiceHost.h"

#include "Platform/Services/PortalEmail.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <optional>

using QuilloryTest::FakeEmailPortal;
using QuilloryTest::FakeServiceHost;
using QuilloryTest::waitUntil;

// Requests are sent to a fake portal object under the desktop portal's bus name, then with no such
// service there, and the bool handed to the callback is checked. The answer may come after compose
// returns, so it lands in an optional that starts empty, which keeps "no answer yet" apart from
// "no".
TEST(PortalEmail, TheMessageReachesThePortalWithItsSubjectAndBody)
{
    FakeServiceHost host(QStringLiteral("org.freedesktop.portal.Desktop"));
    ASSERT_TRUE(host.isServing());
    auto* portal = new FakeEmailPortal();
    ASSERT_TRUE(host.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal));

    std::optional<bool> answer;
    PortalEmail::compose(u"Buy milk", u"Buy milk\nfrom the shop", [&](bool taken) { answer = taken; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    ASSERT_EQ(portal->composed().size(), 1u);
    EXPECT_EQ(portal->composed()[0].value("subject").toString(), QStringLiteral("Buy milk"));
    EXPECT_EQ(portal->composed()[0].value("body").toString(), QStringLiteral("Buy milk\nfrom the shop"));

    // Without a subject the message has none.
    answer.reset();
    PortalEmail::compose(u"", u"Two\nTasks", [&](bool taken) { answer = taken; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    // The fake keeps the messages of both calls in order, so this is the second one. The key
    // itself must be absent; an empty subject would fail.
    EXPECT_FALSE(portal->composed()[1].contains("subject"));
}

TEST(PortalEmail, WithoutAPortalTheAnswerIsNo)
{
    std::optional<bool> answer;
    PortalEmail::compose(u"Buy milk", u"Buy milk", [&](bool taken) { answer = taken; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);

    answer.reset();
    // Nothing waits between this call and the check, so the callback must already have run when
    // compose returns.
    PortalEmail::compose(u"Buy milk", u"Buy milk", [&](bool taken) { answer = taken; }, QDBusConnection(QString()));
    EXPECT_EQ(answer, std::optional<bool>(false));
}
