// Bodies posted from the worker to a server on 127.0.0.1: method, path,
// User-Agent and body as given, HTTPS only unless allowed, a bounded queue
// and bounded waits when the server never answers.
#include "Platform/Core/HTTPPostQueue.h"
#include "support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using PostQueueClock = std::chrono::steady_clock;

// The loopback server speaks plain HTTP, so "http" has to be allowed here. Tests change single
// fields of the result before they build a queue, since the queue takes its options when it is
// made.
Platform::HTTPPostQueue::Options plainHTTPOptions(const QuilloryTest::LoopbackHTTPServer& server)
{
    Platform::HTTPPostQueue::Options options;
    options.url = server.url("/collect");
    options.userAgent = "Quillory/57T (X11; Linux x86_64 6_1_0)";
    options.protocols = "http";
    options.timeout = std::chrono::milliseconds(5000);
    return options;
}

} // namespace

TEST(HTTPPostQueueTest, PostsEachBodyInOrderWithTheUserAgent)
{
    QuilloryTest::LoopbackHTTPServer server;
    Platform::HTTPPostQueue queue(plainHTTPOptions(server));
    // The last body is empty on purpose: it must still arrive as a request of its own, which is
    // why three requests are awaited below.
    const std::string bodies[] = {"v=1&t=event&ec=Link", "v=1&t=screenview&cd=Graph%20View", ""};
    for (const std::string& body : bodies)
        EXPECT_TRUE(queue.post(body));
    auto received = server.waitForRequests(3, std::chrono::seconds(10));
    // A fatal check, because the loop uses the received index to look into the three bodies.
    ASSERT_EQ(received.size(), 3u);
    for (size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i].method, "POST");
        EXPECT_EQ(received[i].path, "/collect");
        EXPECT_EQ(received[i].headers["user-agent"], "Quillory/57T (X11; Linux x86_64 6_1_0)");
        EXPECT_EQ(received[i].headers["content-type"], "application/x-www-form-urlencoded");
        EXPECT_EQ(received[i].headers.count("cookie"), 0u);
        EXPECT_EQ(received[i].body, bodies[i]);
    }
}

TEST(HTTPPostQueueTest, RefusesPlainHTTPUnlessAllowed)
{
    QuilloryTest::LoopbackHTTPServer server;
    {
        auto options = plainHTTPOptions(server);
        // The one change from options that work, so a missing request can only come from the
        // scheme being refused.
        options.protocols = "https";
        Platform::HTTPPostQueue queue(options);
        // True means queued, not sent. The refusal comes later on the worker and shows only in
        // attempted().
        EXPECT_TRUE(queue.post("v=1"));
        auto deadline = PostQueueClock::now() + std::chrono::seconds(5);
        // A refused transfer counts as attempted too. Waiting for it makes sure the worker has
        // dealt with the body before the server is checked, and the deadline keeps a failure from
        // hanging the test.
        while (queue.attempted() < 1 && PostQueueClock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(queue.attempted(), 1u);
    }
    EXPECT_TRUE(server.waitForRequests(1, std::chrono::milliseconds(300)).empty());
}

TEST(HTTPPostQueueTest, AStalledServerNeitherBlocksNorGrowsTheQueue)
{
    QuilloryTest::LoopbackHTTPServer server(/*stalled*/ true);
    auto options = plainHTTPOptions(server);
    options.capacity = 3;
    options.timeout = std::chrono::seconds(60);
    auto started = PostQueueClock::now();
    {
        Platform::HTTPPostQueue queue(options);
        EXPECT_TRUE(queue.post("first"));
        // The first body must have left the queue before more are posted. If it still held one of
        // the three places, only two of the next ten would be accepted.
        ASSERT_EQ(server.waitForRequests(1, std::chrono::seconds(10)).size(), 1u);
        // The first is in flight; three more wait and the rest are dropped.
        int accepted = 0;
        for (int i = 0; i < 10; ++i)
            accepted += queue.post("more " + std::to_string(i)) ? 1 : 0;
        EXPECT_EQ(accepted, 3);
        // Ten seconds for the first request to show up, plus one for ten posts that must not wait
        // for the server.
        EXPECT_LT(PostQueueClock::now() - started, std::chrono::seconds(11));
    }
    // Destroying it aborts the transfer long before its time-out.
    EXPECT_LT(PostQueueClock::now() - started, std::chrono::seconds(15));
    // The three accepted bodies were still waiting and went away with the queue, so the server saw
    // only "first".
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HTTPPostQueueTest, ATimedOutBodyIsLostAndTheNextOneGoes)
{
    QuilloryTest::LoopbackHTTPServer server(/*stalled*/ true);
    auto options = plainHTTPOptions(server);
    // Short enough for the first body to time out and the second to be sent well within the ten
    // seconds allowed below.
    options.timeout = std::chrono::milliseconds(300);
    Platform::HTTPPostQueue queue(options);
    EXPECT_TRUE(queue.post("one"));
    EXPECT_TRUE(queue.post("two"));
    auto received = server.waitForRequests(2, std::chrono::seconds(10));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].body, "one");
    EXPECT_EQ(received[1].body, "two");
}
