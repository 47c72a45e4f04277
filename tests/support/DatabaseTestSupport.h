#pragma once
// A private temporary folder per test and the fixture model description.

#include "Database/Database.h"
#include "Database/QueryResult.h"
#include "Foundation/String.h"
#include "support/TestObjects.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace DatabaseTest {

using QuilloryTest::str;
using QuilloryTest::utf8;

inline std::string fixture(const char* name) { return QuilloryTest::fixturesFolder() + "/database/" + name; }
inline std::string upgradeFixture(const char* name) { return fixture((std::string("upgrade/") + name).c_str()); }

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillory-db-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            _path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!_path.empty())
            std::filesystem::remove_all(_path, ignored);
    }
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// A database on `path` with the fixture model.
inline ZFoundation::ObjPtr<ZDatabase::Database> openFixture(const std::string& path,
                                                            const char* model = "model.xml")
{
    auto db = ZFoundation::adopt(new ZDatabase::Database());
    db->init(path.c_str(), fixture(model).c_str());
    return db;
}

// Every row of a query, columns joined by "|", rows by "\n".
inline std::string dump(ZDatabase::Database* db, const char* sql)
{
    std::string out;
    auto result = ZFoundation::adopt(db->prepare(ZFoundation::adopt(ZFoundation::String::fromUTF8(sql)).get()));
    if (!result)
        return "<failed>";
    while (result->step()) {
        for (int i = 0; i < result->columnCount(); ++i) {
            if (i)
                out += "|";
            auto text = ZFoundation::adopt(result->stringColumn(i));
            out += text ? text->utf8() : "NULL";
        }
        out += "\n";
    }
    return out;
}

// The same through a connection of its own, so that a file is read as it
// is on disk, whatever a Database object made of it.
inline std::string rawDump(const std::string& path, const char* sql)
{
    std::string out;
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(connection);
        return "<cannot open>";
    }
    auto row = [](void* o, int n, char** values, char**) {
        auto* text = static_cast<std::string*>(o);
        for (int i = 0; i < n; ++i)
            *text += std::string(i ? "|" : "") + (values[i] ? values[i] : "NULL");
        *text += "\n";
        return 0;
    };
    if (sqlite3_exec(connection, sql, row, &out, nullptr) != SQLITE_OK)
        out = std::string("<failed: ") + sqlite3_errmsg(connection) + ">";
    sqlite3_close(connection);
    return out;
}

// The whole file as bytes; empty when it cannot be read.
inline std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs SQL through a connection of its own.
inline void runOnOtherConnection(const std::string& path, const char* sql)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    sqlite3_close(other);
}

using QuilloryTest::str;

} // namespace DatabaseTest
