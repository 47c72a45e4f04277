/*
 * Checks where the program's folders end up and which values are turned down. Tests that change an
 * environment variable save it first and put it back at the end, because the whole process shares
 * it. New folders are made inside the private temporary directory, which keeps the user's real
 * data folder out of it.
 */
#include "Platform/Core/Paths.h"
#include "support/TestPaths.h"
#include "support/FileMode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

using QuilloryTest::modeOf;

namespace {

} // namespace

TEST(Paths, PrivateTemporaryDirectoryIsMadeOnceWithMode0700)
{
    auto first = Platform::privateTemporaryDirectory();
    ASSERT_TRUE(first);
    EXPECT_TRUE(fs::is_directory(*first));
    EXPECT_EQ(modeOf(*first), 0700u);
    // A second call must give the same path, not a new directory.
    EXPECT_EQ(Platform::privateTemporaryDirectory(), first);
}

TEST(Paths, GroupContainerLivesInTheDataHomeAndRefusesOtherFolders)
{
    // Names a folder below the private one, so that its own mode can be checked after the
    // container is made in it.
    std::string home = *Platform::privateTemporaryDirectory() + "/data-home";
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before setenv can invalidate the pointer. Afterwards saved only tells whether the
    // variable was set.
    std::string savedValue = saved ? saved : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);

    auto container = Platform::applicationGroupContainer("9HPL20TQVC.com.zirt");
    ASSERT_TRUE(container);
    EXPECT_EQ(*container, home + "/9HPL20TQVC.com.zirt");
    EXPECT_TRUE(fs::is_directory(*container));
    EXPECT_EQ(modeOf(*container), 0700u);
    EXPECT_EQ(modeOf(home), 0700u);
    // Each of these is empty, stands for an existing folder, or holds a slash, so none can name a
    // single folder directly inside the data home.
    for (const char* bad : {"", ".", "..", "../escape", "a/b"})
        EXPECT_FALSE(Platform::applicationGroupContainer(bad)) << bad;

    // A relative value would depend on the working directory, so the default under the home
    // directory is used.
    setenv("XDG_DATA_HOME", "relative/path", 1);
    EXPECT_EQ(Platform::dataHome(), Platform::homeDirectory() + "/.local/share");

    saved ? setenv("XDG_DATA_HOME", savedValue.c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

TEST(Paths, BundleResourcesComeFromTheSourceTreeWhenNoneSitBesideTheExecutable)
{
    EXPECT_EQ(Platform::bundleResourceDirectory(), QuilloryTest::sourceResourcesFolder());
    // The name climbs out of the resource folder, and must be refused for that.
    EXPECT_FALSE(Platform::bundleResourcePath("../CMakeLists", "txt"));
    EXPECT_FALSE(Platform::bundleResourcePath("no-such-resource", "model"));
}

TEST(Paths, TheDataAndCacheHomesComeFromTheirVariablesOnlyWhenAbsolute)
{
    // Both homes follow one rule, so each row pairs a variable with its function and its default.
    const struct {
        const char* variable;
        std::string (*folder)();
        const char* underHome;
    } homes[] = {{"XDG_DATA_HOME", Platform::dataHome, "/.local/share"}, {"XDG_CACHE_HOME", Platform::cacheHome, "/.cache"}};
    for (const auto& home : homes) {
        const char* saved = std::getenv(home.variable);
        std::string savedValue = saved ? saved : "";
        // Only the absolute value is taken as it stands; the relative and the empty one both fall
        // back to the default.
        for (auto [value, expected] : {std::pair<const char*, std::string>{"/somewhere/else", "/somewhere/else"},
                                       {"relative/path", Platform::homeDirectory() + home.underHome},
                                       {"", Platform::homeDirectory() + home.underHome}}) {
            setenv(home.variable, value, 1);
            EXPECT_EQ(home.folder(), expected) << home.variable << "=" << value;
        }
        saved ? setenv(home.variable, savedValue.c_str(), 1) : unsetenv(home.variable);
    }
}
