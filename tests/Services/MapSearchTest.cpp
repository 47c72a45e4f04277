// Map search over a geocoder on 127.0.0.1: what is sent (the text escaped,
// the identification, one request a second), what is taken from answers
// (hostile ones refused cleanly), and that a stalled or absent geocoder
// never holds up the caller.

#include "Platform/Services/NominatimMapSearch.h"
#include "support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrlQuery>

#include <string>

namespace {

using Places = std::optional<std::vector<MapPlace>>;

// Runs the event loop until the search completes or the time is up.
struct Answer {
    // Needed beside `places`, which is empty both before an answer and after a failed search.
    bool done = false;
    Places places;
};

// The completion writes through a reference, so the answer has to outlive any search that may
// still complete.
MapSearchProvider::Completion recordInto(Answer& answer)
{
    return [&answer](Places places) {
        answer.done = true;
        answer.places = std::move(places);
    };
}

// Returns false when the time runs out, which the tests also use to show that a search stays
// silent.
bool waitFor(const Answer& answer, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!answer.done && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return answer.done;
}

const char* const berlin = R"([{"name":"Berlin","display_name":"Berlin, Deutschland","lat":"52.5170365","lon":"13.3888599",
  "boundingbox":["52.3382448","52.6755087","13.0883450","13.7611609"],
  "address":{"city":"Berlin","state":"Berlin","country":"Deutschland"}}])";

TEST(MapSearchRequest, TheTextIsEscapedIntoTheQueryAndOnlySafeEndpointsAreUsed)
{
    QUrl endpoint("https://geocoder.example/search");
    // The text holds the characters that give a URL its structure: unescaped, & would begin
    // another parameter and # would cut off the rest as a fragment.
    QUrl url = NominatimMapSearch::requestUrl(endpoint, u"Café & Bar=1#top?x/ü");
    EXPECT_EQ(url.fragment(), "");
    EXPECT_EQ(url.host(), "geocoder.example");
    QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("q", QUrl::FullyDecoded).toStdU16String(), u"Café & Bar=1#top?x/ü");
    EXPECT_EQ(query.queryItemValue("format"), "jsonv2");
    EXPECT_EQ(query.allQueryItemValues("q").size(), 1) << "no second parameter smuggled in";

    // Encrypted endpoints are accepted for any host shown, plain http only for the loopback
    // addresses, and other schemes not even for those.
    const std::pair<const char*, bool> endpoints[] = {
        {"https://nominatim.openstreetmap.org/search", true}, {"http://127.0.0.1:8080/search", true},
        {"http://[::1]:8080/search", true},                  {"http://geocoder.example/search", false},
        {"ftp://127.0.0.1/search", false},                   {"file:///etc/passwd", false},
        {"not a url", false},
    };
    for (auto [address, accepted] : endpoints)
        EXPECT_EQ(NominatimMapSearch::isAcceptableEndpoint(QUrl(address)), accepted) << address;
}

// `refused` means that the whole answer counts as a failure, which differs from an accepted answer
// with no places. `places` is compared only when the answer is accepted.
struct AnswerCase {
    const char* name;
    std::string body;
    bool refused;
    size_t places;
};

TEST(MapSearchAnswer, HostileAnswersAreRefusedOrSkippedEntryByEntry)
{
    std::string many = "[";
    // All 50 entries are valid, so only the limit on the count can shorten the result.
    for (int i = 0; i < 50; ++i)
        many += std::string(i ? "," : "") + R"({"name":"P","lat":"1","lon":"2"})";
    many += "]";
    // The name alone is as long as the largest answer allowed, so the text around it takes the
    // whole over the limit. It is otherwise well-formed JSON, which leaves size as the reason to
    // refuse it.
    std::string huge = "[{\"name\":\"" + std::string(NominatimMapSearch::MaximumAnswerBytes, 'x') + "\",\"lat\":1,\"lon\":2}]";
    // Broken structure refuses the answer as a whole, while a bad entry inside a proper list is
    // only skipped. In the case of wrong types four of five entries are dropped, and the last one
    // shows that a coordinate may be a number or a string.
    const AnswerCase cases[] = {
        {"a place", berlin, false, 1},
        {"not JSON", "<html>busy</html>", true, 0},
        {"cut short", R"([{"name":"Berlin","lat":)", true, 0},
        {"an object, not a list", R"({"error":"Unable to geocode"})", true, 0},
        {"empty list", "[]", false, 0},
        {"wrong types are skipped", R"([1,"x",null,{"name":5,"lat":[1],"lon":{}},{"name":"Ok","lat":1.5,"lon":"2"}])", false, 1},
        {"outside the globe", R"([{"name":"Far","lat":"91","lon":"0"},{"name":"Nan","lat":"nan","lon":"0"}])", false, 0},
        {"bounded in count", many, false, size_t(NominatimMapSearch::MaximumPlaces)},
        {"bounded in size", huge, true, 0},
    };
    for (const AnswerCase& c : cases) {
        Places places = NominatimMapSearch::parseAnswer(QByteArray::fromStdString(c.body));
        EXPECT_EQ(!places, c.refused) << c.name;
        if (places)
            EXPECT_EQ(places->size(), c.places) << c.name;
    }
    Places place = NominatimMapSearch::parseAnswer(berlin);
    ASSERT_TRUE(place && place->size() == 1);
    const MapPlace& found = place->front();
    EXPECT_EQ(found.name, u"Berlin");
    EXPECT_NEAR(found.coordinate.latitude, 52.517, 1e-3);
    EXPECT_NEAR(found.coordinate.longitude, 13.389, 1e-3);
    // Half the longer side of the box: about 45.5 km east to west.
    EXPECT_NEAR(found.radius, 22800, 400);
    EXPECT_EQ(found.locality, u"Berlin");
    EXPECT_EQ(found.administrativeArea, u"Berlin");
    EXPECT_EQ(found.country, u"Deutschland");
}

TEST(MapSearchService, ASearchAsksTheGeocoderOnceASecondWithItsIdentification)
{
    QuilloryTest::LoopbackHTTPServer geocoder;
    geocoder.setAnswer("application/json", berlin);
    NominatimMapSearch search(QUrl(QString::fromStdString(geocoder.url("/search"))));
    Answer first, replaced, second;
    // Nothing was sent before, so this search goes out without waiting and starts the one-second
    // interval.
    search.start(u"Ber", recordInto(first));
    ASSERT_TRUE(waitFor(first, 5000));
    ASSERT_TRUE(first.places);
    ASSERT_EQ(first.places->size(), 1u);

    // Within the second: the first text waits and is replaced by the next.
    QElapsedTimer clock;
    // Started after the first answer has come, not when its request was sent, so part of the
    // second is already used up. That is why the check below asks for 800 ms and not 1000.
    clock.start();
    search.start(u"Berl", recordInto(replaced));
    search.start(u"Berlin Mitte", recordInto(second));
    ASSERT_TRUE(waitFor(second, 5000));
    EXPECT_GE(clock.elapsed(), 800) << "the policy's one request a second";
    // A replaced search is dropped without calling its completion, not even with a failure, and it
    // does not count as sent.
    EXPECT_FALSE(replaced.done);
    EXPECT_EQ(search.sentCount(), 2);

    std::vector<QuilloryTest::ReceivedHTTPRequest> sent = geocoder.requests();
    ASSERT_EQ(sent.size(), 2u);
    // The recorded path includes the query string, so it is parsed as a URL to get the text back.
    EXPECT_EQ(QUrlQuery(QUrl(QString::fromStdString(sent[1].path)).query()).queryItemValue("q", QUrl::FullyDecoded),
              "Berlin Mitte");
    EXPECT_TRUE(sent[0].headers["user-agent"].starts_with("Quillory/")) << sent[0].headers["user-agent"];
}

TEST(MapSearchService, AStalledGeocoderNeverHoldsUpTheCallerAndFailsAfterItsTimeout)
{
    QuilloryTest::LoopbackHTTPServer stalled(true);
    // Gives the search a timeout of 1500 ms, so the test does not have to sit out the default one.
    NominatimMapSearch search(QUrl(QString::fromStdString(stalled.url("/search"))), 1500);
    Answer answer;
    QElapsedTimer clock;
    clock.start();
    search.start(u"Berlin", recordInto(answer));
    // The completion may only run from the event loop, so a caller can finish its own setup after
    // start returns.
    EXPECT_LT(clock.elapsed(), 100) << "start only schedules";
    EXPECT_FALSE(answer.done) << "never inside start";
    // The event loop keeps turning while the geocoder stalls.
    int turns = 0;
    while (!answer.done && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ++turns;
    }
    ASSERT_TRUE(answer.done);
    EXPECT_FALSE(answer.places) << "a timeout is a failure";
    // A search that blocked inside one turn would give only a few turns before the timeout.
    EXPECT_GT(turns, 20);
    // Well above the timeout of 1500 ms to allow for a slow machine, yet below the loop's own
    // limit of 10000.
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(MapSearchService, ACancelledSearchTellsNothingAndAFloodedOrUnreachableOneAFailure)
{
    QuilloryTest::LoopbackHTTPServer stalled(true);
    {
        NominatimMapSearch search(QUrl(QString::fromStdString(stalled.url("/search"))));
        Answer cancelled;
        MapSearchProvider::Ticket ticket = search.start(u"Berlin", recordInto(cancelled));
        QElapsedTimer clock;
        clock.start();
        // Waits until the request has really gone out, so that cancel meets a search in flight and
        // not one that is merely scheduled.
        while (search.sentCount() == 0 && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        search.cancel(ticket);
        // Here the expected result is silence: the completion must stay uncalled for 300 ms.
        EXPECT_FALSE(waitFor(cancelled, 300));
    }
    // An answer larger than the bound is cut off and refused.
    QuilloryTest::LoopbackHTTPServer flooding;
    // Four times the limit, and still a valid empty list padded with spaces. Without the bound it
    // would parse as an answer with no places, so only the size can make it fail.
    flooding.setAnswer("application/json", "[" + std::string(4 * NominatimMapSearch::MaximumAnswerBytes, ' ') + "]");
    {
        NominatimMapSearch search(QUrl(QString::fromStdString(flooding.url("/search"))));
        Answer answer;
        search.start(u"Berlin", recordInto(answer));
        ASSERT_TRUE(waitFor(answer, 5000));
        EXPECT_FALSE(answer.places);
    }
    // Nothing listens on port 1; plain http elsewhere is never sent.
    for (const char* address : {"http://127.0.0.1:1/search", "http://geocoder.example/search"}) {
        // Braces are needed: with parentheses this line would declare a function that takes a
        // QUrl.
        NominatimMapSearch search{QUrl(address)};
        Answer answer;
        search.start(u"Berlin", recordInto(answer));
        // The endpoint that is never contacted still has to complete with a failure, so its caller
        // is not left waiting.
        ASSERT_TRUE(waitFor(answer, 5000)) << address;
        EXPECT_FALSE(answer.places) << address;
    }
}

} // namespace
