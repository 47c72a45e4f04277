/*
 * Turns path macros given at compile time into strings, each built on its function's first call
 * and then returned by reference.
 */
#include "support/TestPaths.h"

namespace QuilloryTest {

const std::string& fixturesFolder()
{
    static const std::string folder = QUILLORY_FIXTURES;
    return folder;
}

const std::string& buildFolder()
{
    static const std::string folder = QUILLORY_BUILD_DIR;
    return folder;
}

const std::string& testLocalesFolder()
{
    static const std::string folder = QUILLORY_TEST_LOCALES;
    return folder;
}

const std::string& sourceResourcesFolder()
{
    static const std::string folder = QUILLORY_SOURCE_RESOURCES;
    return folder;
}

const std::string& dotHelperFile()
{
#ifdef QUILLORY_DOT_HELPER
    static const std::string file = QUILLORY_DOT_HELPER;
#else
    // Without the macro, callers still get a reference to a static string, just an empty one.
    static const std::string file;
#endif
    return file;
}

} // namespace QuilloryTest
