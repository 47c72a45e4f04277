#pragma once
// A map search in memory installed as the program's, that answers each
// text from a table on the next turn of the main run loop (or holds every
// answer until told), and a model facade with one list, for the location
// suggestions and the locations field.

#include "Model/Bridging/LocationFactory.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/MapSearchProvider.h"
#include "Platform/Core/RunLoop.h"
#include "support/DelegatesTestSupport.h"


#include <map>
#include <memory>
#include <string>
#include <vector>

namespace LocationsTest {

class MemoryMapSearch : public MapSearchProvider {
public:
    Ticket start(const std::u16string& query, Completion completion) override
    {
        Ticket ticket = ++lastTicket;
        queries.push_back(query);
        pending[ticket] = {query, std::move(completion)};
        if (!holding)
            Platform::RunLoop::main()->perform([this, ticket] { answer(ticket); });
        return ticket;
    }
    void cancel(Ticket ticket) override
    {
        if (pending.erase(ticket))
            ++cancelled;
    }
    // Answers a held search (a failure when the table has nothing for it and `failing`).
    void answer(Ticket ticket)
    {
        auto it = pending.find(ticket);
        if (it == pending.end())
            return;
        auto [query, completion] = std::move(it->second);
        pending.erase(it);
        if (failing)
            completion(std::nullopt);
        else
            completion(places.contains(query) ? places[query] : std::vector<MapPlace>{});
    }

    std::map<std::u16string, std::vector<MapPlace>> places;
    std::map<Ticket, std::pair<std::u16string, Completion>> pending;
    std::vector<std::u16string> queries;
    bool holding = false;
    bool failing = false;
    int cancelled = 0;
    Ticket lastTicket = 0;
};

inline MapPlace place(const char16_t* name, double latitude, double longitude, double radius,
                      const char16_t* locality = u"", const char16_t* area = u"", const char16_t* country = u"")
{
    return {name, {latitude, longitude}, radius, locality, area, country};
}

// A location made as a picked place would make it (not yet committed).
inline LocationWrapper* storeLocation(DatabaseWrapper* database, const std::u16string& title, double latitude = 0,
                                      double longitude = 0, double radius = 300)
{
    struct Typed : LocationInterface {
        std::u16string name;
        Coordinate at;
        double size = 0;
        std::u16string title() const override { return name; }
        Coordinate coordinate() const override { return at; }
        double radius() const override { return size; }
    } typed;
    typed.name = title;
    typed.at = {latitude, longitude};
    typed.size = radius;
    return LocationFactory(database).createNewLocationFrom(typed);
}

class LocationsFixture : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeFixture::SetUp();
        auto owned = std::make_unique<MemoryMapSearch>();
        search = owned.get();
        MapSearchProvider::setShared(std::move(owned));
        home = list("Home");
        commits = std::make_unique<QuilloryTest::NotificationCounter>(facade->database()->didCommitNotification());
    }
    void TearDown() override
    {
        commits.reset();
        FacadeFixture::TearDown();
        MapSearchProvider::setShared(nullptr);
    }

    static void drain() { DelegatesTest::drainModelNotices(); }
    static void turnEventLoop()
    {
        Platform::RunLoop::main()->runFor(0.01);
    }
    LocationWrapper* storedLocation(const std::u16string& title, double latitude = 0, double longitude = 0)
    {
        return storeLocation(facade.get(), title, latitude, longitude);
    }
    uint64_t locationsCount() { return facade->containerLocations()->objectsCount(); }

    MemoryMapSearch* search = nullptr;
    ListWrapper* home = nullptr;
    std::unique_ptr<QuilloryTest::NotificationCounter> commits;
};

} // namespace LocationsTest
