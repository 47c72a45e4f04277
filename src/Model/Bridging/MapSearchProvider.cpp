/*
 * Holds one provider for the whole process and falls back to one that finds nothing, so shared()
 * never returns null. Setting null brings the fallback back.
 */
#include "Model/Bridging/MapSearchProvider.h"

namespace {

class NoMapSearch : public MapSearchProvider {
public:
    Ticket start(const std::u16string&, Completion) override { return 0; }
    void cancel(Ticket) override {}
};

std::unique_ptr<MapSearchProvider>& installed()
{
    static std::unique_ptr<MapSearchProvider> provider;
    return provider;
}

} // namespace

MapSearchProvider* MapSearchProvider::shared()
{
    static NoMapSearch none;
    return installed() ? installed().get() : &none;
}

// Destroys the provider installed before, so pointers from earlier shared() calls to it dangle.
void MapSearchProvider::setShared(std::unique_ptr<MapSearchProvider> provider) { installed() = std::move(provider); }
