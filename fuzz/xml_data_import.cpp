// Feeds arbitrary bytes as an XML data file to the import into a new
// in-memory task database. Bytes after a line "--strings--" are the file's
// strings table instead. The import reports what it refuses on stderr:
// run with -close_fd_mask=2 to keep only the fuzzer's own output.
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "MaxLength.h"
#include "Model/DataManager.h"
#include "Model/TaskPool.h"
#include "Model/XMLDataImport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

using ZFoundation::adopt;
using ZFoundation::String;

namespace {

struct Files {
    std::string input, strings;
};

const Files& files()
{
    static Files f = [] {
        Files made;
        char pattern[] = "/tmp/fuzz-xml-data-XXXXXX";
        std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
        mkdir((folder + "/en.lproj").c_str(), 0700);
        made.input = folder + "/data.xml";
        made.strings = folder + "/en.lproj/data.strings";
        setenv("LANGUAGE", "en", 1);
        setenv("TZ", "UTC", 1);
        return made;
    }();
    return f;
}

void write(const std::string& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Files& f = files();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static constexpr std::string_view kSeparator = "\n--strings--\n";
    size_t split = bytes.find(kSeparator);
    write(f.input, bytes.substr(0, split));
    write(f.strings, split == std::string_view::npos ? std::string_view() : bytes.substr(split + kSeparator.size()));
    auto manager = adopt(new DataManager());
    if (!manager->init(adopt(String::fromUTF8(":memory:")).get()))
        return 0;
    importDataFromXMLFile(adopt(String::fromUTF8(f.input)).get(), manager->taskPool());
    return 0;
}
