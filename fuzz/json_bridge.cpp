// Feeds arbitrary bytes to the JSON reader, then writes what it built and
// reads that again: the second reading must give an equal tree.
#include "Foundation/JSONBridge.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ZFoundation;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto tree = adopt(objectFromJSONText(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!tree)
        return 0;
    auto text = adopt(jsonStringFromObject(tree.get()));
    if (!text)
        std::abort();
    auto again = adopt(objectFromJSONString(text.get()));
    if (!again || !again->isEqual(tree.get()))
        std::abort();
    return 0;
}
