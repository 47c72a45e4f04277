// Scenes come by identifier from storyboards loaded once per process.
#include "Components/MainWindow/PlaceholderViewController.h"
#include "Components/MainWindow/StoryboardCache.h"
#include "Platform/Kit/SplitViewController.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

using Kit::Storyboard;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

TEST(StoryboardCache, EachStoryboardIsLoadedOnceAndKept)
{
    KitTest::startApplication();
    // Storyboards of this test only, so that no other test has loaded them.
    int made = 0;
    // Counts the controllers it makes. It serves both storyboards, so the count at the end covers
    // scenes from either.
    auto scene = [&] {
        ++made;
        return adopt<ZFoundation::Object>(new Kit::ViewController());
    };
    Storyboard::registerScene("CacheTestFirst", "FirstViewController", scene);
    Storyboard::registerScene("CacheTestSecond", "SecondViewController", scene);
    // The load count is kept for the whole process, so the checks compare with the value found
    // here and not with zero.
    int loads = Storyboard::loadCount();
    Storyboard* first = storyboardNamed("CacheTestFirst");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Storyboard::loadCount(), loads + 1);
    EXPECT_EQ(storyboardNamed("CacheTestFirst"), first) << "the second request loads nothing";
    EXPECT_EQ(Storyboard::loadCount(), loads + 1);

    Storyboard* second = storyboardNamed("CacheTestSecond");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(storyboardNamed("CacheTestFirst"), first) << "both stay in the cache";
    EXPECT_EQ(Storyboard::loadCount(), loads + 2);
    // A name that differs only in case finds nothing, so it must be written as it was registered.
    EXPECT_EQ(storyboardNamed("cachetestfirst"), nullptr) << "names compare with their case";
    EXPECT_EQ(storyboardNamed(AuxStoryboardName), storyboardNamed(AuxStoryboardName));

    // Every instantiation makes a new controller.
    auto a = first->instantiateInitialController();
    auto b = first->instantiateControllerWithIdentifier("FirstViewController");
    EXPECT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    // Two instantiations made two controllers, so loading and caching the storyboards made none.
    EXPECT_EQ(made, 2);
}

TEST(StoryboardCache, ScenesComeByIdentifierAndUnknownOnesAreClearErrors)
{
    KitTest::startApplication();
    Storyboard* aux = storyboardNamed(AuxStoryboardName);
    ASSERT_NE(aux, nullptr);
    // One string serves all the calls. It stays empty after a success, and each failure is
    // expected to replace the former message, as the whole text is compared.
    std::string error;
    ObjPtr<PlaceholderViewController> placeholder =
        aux->instantiate<PlaceholderViewController>("ListPlaceholderViewController", &error);
    EXPECT_TRUE(placeholder);
    EXPECT_TRUE(error.empty());

    EXPECT_FALSE(aux->instantiateControllerWithIdentifier("NoSuchScene", &error));
    EXPECT_EQ(error, "Storyboard \"Aux\" has no scene \"NoSuchScene\"");
    // The scene exists but makes a controller of another class. The typed call returns null with
    // its own message, so this can be told from an unknown identifier.
    EXPECT_FALSE(aux->instantiate<Kit::SplitViewController>("ListPlaceholderViewController", &error));
    EXPECT_EQ(error, "Storyboard \"Aux\": scene \"ListPlaceholderViewController\" is not of the expected class");

    EXPECT_FALSE(Storyboard::load("NoSuchStoryboard", &error));
    EXPECT_EQ(error, "No storyboard named \"NoSuchStoryboard\"");
    // The cached lookup takes no error string here, so null is the only sign of a failure.
    EXPECT_EQ(storyboardNamed("NoSuchStoryboard"), nullptr);
}
