#pragma once
// The launch arguments that replace the user's database: "-DATA <file>"
// (repeatable) and "-NODATA". With either, the model opens a fresh
// database in the private temporary folder, named by a new UUID, and fills
// it from the given XML data files in order; nothing of the user's data is
// opened.

#include <string>
#include <vector>

class DataManager;

struct DataOverrides {
    // True when some argument is "-DATA" or "-NODATA".
    bool inForce = false;
    // The argument after each "-DATA", in order, with every "$(PROJECT_DIR)"
    // replaced by `projectDir`; a last "-DATA" without argument adds nothing.
    std::vector<std::string> files;

    static DataOverrides fromArguments(const std::vector<std::string>& arguments,
                                       const std::string& projectDir);

    // A new data manager over "<temporary folder>/<UUID>.sqlite" with every
    // file imported in turn (a file that cannot be read adds nothing); null
    // when the database cannot be opened.
    DataManager* openDataManager() const;
};
