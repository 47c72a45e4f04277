/*
 * Hands out two folder paths that build-time macros supply as strings.
 */
#include "Platform/Core/SourceTree.h"

namespace Platform {

const char* sourceTreeResourceDirectory()
{
    return QUILLORY_SOURCE_RESOURCES;
}

const char* sourceTreeModelDirectory()
{
    return QUILLORY_MODEL_SOURCE_DIR;
}

} // namespace Platform
