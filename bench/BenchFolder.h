#pragma once
// One private temporary folder per benchmark process, removed when the
// process exits. The folder object is a function static made on first use,
// so it outlives every static made after it (the databases kept by the
// benchmarks) and goes when the statics are destroyed.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace QuilloryBench {

class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillory-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        _path = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// "<the process's folder>/<name>".
inline std::string benchFile(const std::string& name)
{
    static const BenchFolder folder;
    return folder.path() + "/" + name;
}

} // namespace QuilloryBench
