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

} // namespace QuilloryTest
