#pragma once
// Locations made through the facade, a container of the ones to watch and
// the active set a region monitor fills.

#include "Model/ActiveLocationsContainer.h"
#include "Model/Bridging/LocationFactory.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Location.h"
#include "support/FacadeTestSupport.h"
#include "support/ListContainer.h"

#include <vector>

namespace QuilloryTest {

struct Place : LocationInterface {
    Place(Coordinate centre, double metres) : centre(centre), metres(metres) {}
    std::u16string title() const override { return u"Place"; }
    Coordinate coordinate() const override { return centre; }
    double radius() const override { return metres; }
    Coordinate centre;
    double metres;
};

class RegionFixture : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeFixture::SetUp();
        locations = ZFoundation::adopt(new ListContainer());
        active = ZFoundation::adopt(new ActiveLocationsContainer());
    }

    // A new location, not yet watched.
    Location* place(double latitude, double longitude, double radius = 200)
    {
        LocationFactory factory(facade.get());
        return factory.createNewLocationFrom(Place({latitude, longitude}, radius))->location();
    }
    // Replaces the watched locations and tells the observers.
    void watch(const std::vector<Location*>& places)
    {
        locations->setObjects(std::vector<ZFoundation::Object*>(places.begin(), places.end()));
        locations->postChangeNotification();
    }
    bool isActive(Location* location) { return active->indexOfObject(location) >= 0; }

    ZFoundation::ObjPtr<ListContainer> locations;
    ZFoundation::ObjPtr<ActiveLocationsContainer> active;
};

} // namespace QuilloryTest
