// The scenes of the application's storyboards, by the identifiers the
// controllers ask for.
#include "Components/MainWindow/PlaceholderViewController.h"
#include "Components/MainWindow/StoryboardCache.h"

void registerApplicationScenes()
{
    Kit::Storyboard::registerScene(AuxStoryboardName, "ListPlaceholderViewController",
                                   [] { return ZFoundation::adopt<ZFoundation::Object>(new PlaceholderViewController()); });
}
