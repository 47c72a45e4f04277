/*
 * Checks the lookup of named colours and images, the parsing of hex colours, and hit testing in
 * bezier paths. The lookups go through the application's own catalogue, while the tests of faulty
 * data write a Colors.json into a temporary folder and open a separate catalogue on it. Unknown
 * names and bad data give an empty result and no error. The chosen appearance belongs to the
 * shared application, so a test that changes it has to set it back.
 */
#include "Platform/Kit/Application.h"
#include "Platform/Kit/AssetCatalog.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/Color.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Kit;

namespace {
// Opening with WriteOnly empties an existing file, so a second call replaces the content. The file
// is closed on return, so a catalogue opened afterwards reads all of it. A failed assertion leaves
// only this helper, not the calling test.
void writeFile(const QString& path, const char* text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

TEST(Assets, NamedColoursHaveLightAndDarkValues)
{
    Application* app = Application::shared();
    auto color = Color::named("selection-normal");
    ASSERT_TRUE(color);
    EXPECT_NE(color->rgba(Appearance::Light), color->rgba(Appearance::Dark));
    // rgba without an argument follows the application's appearance at the time of the call, so
    // the same colour object gives a new answer after each switch.
    app->setAppearance(Appearance::Dark);
    EXPECT_EQ(color->rgba(), color->rgba(Appearance::Dark));
    app->setAppearance(Appearance::Light);
    EXPECT_EQ(color->rgba(), color->rgba(Appearance::Light));
    // Removes the override; otherwise later tests in the same process would run with a forced
    // light look.
    app->setAppearance(std::nullopt);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(Color::named("tag-color-" + std::to_string(i))) << i;
    EXPECT_FALSE(Color::named("no-such-colour"));
}

TEST(Assets, HexColours)
{
    // Two digits make one channel, divided by 255: 80 is 128 and 40 is 64. Without a fourth pair
    // the alpha is 1.
    EXPECT_EQ(Color::parseHex("#FF0080"), (RGBA{1, 0, 128 / 255.0, 1}));
    EXPECT_EQ(Color::parseHex("#00ff0040"), (RGBA{0, 1, 0, 64 / 255.0}));
    // In turn: empty, no hash sign, five digits, a letter that is no hex digit, seven digits and
    // ten digits.
    for (const char* bad : {"", "FF0080", "#FF008", "#GG0080", "#FF00800", "#FF0080FF00"})
        EXPECT_FALSE(Color::parseHex(bad)) << bad;
}

TEST(Assets, TheNineCheckBoxPicturesAreInTheCatalogue)
{
    Application::shared();
    for (const char* state : {"normal-", "selected-", "checked-selected-"})
        for (const char* look : {"highlighted", "over", "normal"}) {
            std::string name = std::string("checkbox-") + state + look;
            auto image = Image::named(name);
            ASSERT_TRUE(image) << name;
            EXPECT_EQ(image->size(), (Size{16, 16})) << name;
        }
    EXPECT_FALSE(Image::named("checkbox-missing"));
    // A name is not followed as a path, even when it ends in the name of a picture that exists.
    EXPECT_FALSE(Image::named("../Assets/Images/checkbox-normal-normal"));
}

TEST(Assets, ABrokenCatalogueHasNoColoursAndDoesNotFail)
{
    Application::shared();
    QTemporaryDir dir;
    // The text breaks off after a comma, so it is not valid JSON. Even the complete entry for a is
    // then missing.
    writeFile(dir.filePath("Colors.json"), "{\"a\": {\"light\": \"#FFFFFF\"}, \"b\": \"#000000\", \"c\": {\"light\": 3}, ");
    AssetCatalog broken(dir.path().toStdString());
    EXPECT_FALSE(broken.colorNamed("a"));
    writeFile(dir.filePath("Colors.json"),
              "{\"a\": {\"light\": \"#FFFFFF\"}, \"b\": \"#000000\", \"c\": {\"light\": 3}, \"d\": {\"light\": \"#000000\", \"dark\": \"bad\"}}");
    // Now the JSON is valid and entries are judged one by one: b is not an object, the light value
    // of c is not a string, and d has a dark value that does not parse. A missing dark value is
    // accepted, a bad one rejects the entry.
    AssetCatalog partial(dir.path().toStdString());
    ASSERT_TRUE(partial.colorNamed("a"));
    EXPECT_EQ(partial.colorNamed("a")->rgba(Appearance::Dark), (RGBA{1, 1, 1, 1})) << "dark falls back to light";
    EXPECT_FALSE(partial.colorNamed("b"));
    EXPECT_FALSE(partial.colorNamed("c"));
    EXPECT_FALSE(partial.colorNamed("d"));
}

TEST(Assets, BezierPathsContainTheirInside)
{
    auto oval = BezierPath::oval({0, 0, 16, 16});
    auto rounded = BezierPath::roundedRect({0, 0, 20, 20}, 4, 4);
    // A radius of 100 cannot fit into a box of 16, so it is cut down and the corner point (1, 1)
    // still falls outside.
    auto clamped = BezierPath::roundedRect({0, 0, 16, 16}, 100, 100);
    struct Case {
        const BezierPath* path;
        Point point;
        bool inside;
    } cases[] = {
        {&oval, {8, 8}, true},      {&oval, {1, 1}, false},      {&oval, {15, 15}, false},
        {&oval, {8, 0.5}, true},    {&oval, {15.5, 8}, true},    {&oval, {16.5, 8}, false},
        {&rounded, {0.5, 0.5}, false}, {&rounded, {1.5, 1.5}, true}, {&rounded, {2, 10}, true},
        {&rounded, {19.5, 19.5}, false}, {&clamped, {1, 1}, false},  {&clamped, {8, 8}, true},
    };
    // With radius 4 the corner's centre is (4, 4). The point (0.5, 0.5) is about 4.95 away and
    // outside, while (1.5, 1.5) is about 3.54 away and inside.
    for (const Case& c : cases)
        EXPECT_EQ(c.path->containsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_EQ(oval.bounds(), Rect(0, 0, 16, 16));
    EXPECT_TRUE(BezierPath::oval({0, 0, 0, 5}).isEmpty());
}

