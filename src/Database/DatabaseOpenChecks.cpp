// What opening checks before it writes anything: the file reads as an
// undamaged database, its model version is a number no greater than the
// model's, and a file that cannot be written needs neither an upgrade nor a
// new table. Then the missing tables, made in one savepoint so that a table
// that cannot be made leaves the file as it was.

#include "Database/Database.h"

#include "Database/Entity.h"
#include "Database/Model.h"
#include "Database/ModelKeys.h"
#include "Database/QueryResult.h"
#include "Database/SQLIdentifier.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace ZDatabase {

using namespace ZFoundation;

namespace {
// Strict decimal digits in the range of int64_t.
bool parseVersion(const std::string& text, int64_t& version)
{
    if (text.empty() || text.size() > 19)
        return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > static_cast<uint64_t>(INT64_MAX))
        return false;
    version = static_cast<int64_t>(value);
    return true;
}
} // namespace

bool Database::storedModelVersion(int64_t& version)
{
    version = 0;
    int64_t tables = 0;
    int64_t infoTables = 0;
    if (!checkedLongLongForQuery(tables, "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                                         "'sqlite\\_%%' ESCAPE '\\';") ||
        !checkedLongLongForQuery(infoTables, "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='%@';",
                                 Keys::infoTable()))
        return false;
    if (infoTables == 0) {
        // A file with tables but no version was written by the oldest model;
        // an empty file is new and gets the current version.
        version = tables > 0 ? 0 : (_model ? _model->version() : 0);
        return true;
    }
    auto result = adopt(queryFormat("SELECT %@ FROM %@ WHERE %@='%@';", Keys::infoValue(), Keys::infoTable(),
                                    Keys::infoKey(), Keys::modelVersion()));
    if (!result)
        return false;
    if (!result->step())
        return !result->failed();
    auto text = adopt(result->stringColumn(0));
    std::string digits = text ? text->utf8() : std::string();
    if (!parseVersion(digits, version)) {
        version = 0;
        noteFailure(FailureReason::Damaged, "the model version of the file is not a number");
        return false;
    }
    return true;
}

bool Database::isFalseNullFinding(const std::string& finding)
{
    // SQLite 3.40 reports "NULL value in T.C" for a NOT NULL column before
    // the primary key of a WITHOUT ROWID table that holds no NULL at all.
    // Such a finding stands only when a NULL is really there.
    static const std::string prefix = "NULL value in ";
    if (finding.rfind(prefix, 0) != 0)
        return false;
    std::string name = finding.substr(prefix.size());
    size_t dot = name.find('.');
    if (dot == std::string::npos)
        return false;
    auto table = adopt(String::fromUTF8(name.substr(0, dot)));
    auto column = adopt(String::fromUTF8(name.substr(dot + 1)));
    if (!isSQLIdentifier(table.get()) || !isSQLIdentifier(column.get()) || !tableExists(table.get()))
        return false;
    auto nulls = adopt(queryFormat("SELECT 1 FROM %@ WHERE %@ IS NULL LIMIT 1;", table.get(), column.get()));
    return nulls && !nulls->step() && !nulls->failed();
}

bool Database::checkFileBeforeWriting()
{
    clearLastError();
    // The first read of the file: a file that is no database fails here.
    auto check = adopt(queryFormat("PRAGMA quick_check;"));
    if (!check)
        return false;
    std::vector<std::string> findings;
    while (check->step()) {
        auto line = adopt(check->stringColumn(0));
        std::string text = line ? line->utf8() : std::string("no verdict");
        if (text != "ok" && !isFalseNullFinding(text))
            findings.push_back(text);
    }
    if (check->failed())
        return false;
    check = nullptr;
    // The check read every page of the file; the cache need not keep them
    // (what the program reads next comes back from the system's cache).
    sqlite3_db_release_memory(_connection);
    if (!findings.empty()) {
        noteFailure(FailureReason::Damaged, "the file is damaged: " + findings.front());
        return false;
    }
    int64_t version = 0;
    if (!storedModelVersion(version))
        return false;
    if (version > _model->version()) {
        noteFailure(FailureReason::NewerVersion, "the file was written by model version " + std::to_string(version) +
                                                     "; this program reads up to version " +
                                                     std::to_string(_model->version()));
        return false;
    }
    if (!_readOnly)
        return true;
    bool needsWriting = version < _model->version() || !tableExists(Keys::infoTable());
    for (auto& entry : _model->entitiesByName().entries())
        needsWriting = needsWriting || !tableExistsForEntity(entry.value());
    if (needsWriting) {
        noteFailure(FailureReason::ReadOnly, "the file cannot be written and needs an upgrade or new tables");
        return false;
    }
    return true;
}

bool Database::createTablesOnOpen()
{
    if (_readOnly) {
        createMissingTables();
        return true;
    }
    if (!executeFormat("SAVEPOINT open_tables;"))
        return false;
    createMissingTables();
    bool ok = true;
    for (auto& entry : _model->entitiesByName().entries()) {
        if (!tableExistsForEntity(entry.value())) {
            noteFailure(_lastError.failed() ? _lastError.reason : FailureReason::Other,
                        "the table " + entry.value()->tableName()->utf8() + " could not be made");
            ok = false;
            break;
        }
    }
    if (!ok)
        executeFormat("ROLLBACK TO open_tables;");
    return executeFormat("RELEASE open_tables;") && ok;
}

bool Database::writeModelVersion(int64_t version)
{
    if (!tableExists(Keys::infoTable()))
        return ensureInfoTable(version);
    return executeFormat("UPDATE %@ SET %@=%lld WHERE %@='%@';", Keys::infoTable(), Keys::infoValue(),
                         static_cast<long long>(version), Keys::infoKey(), Keys::modelVersion()) &&
           sqlite3_changes(_connection) == 1;
}

} // namespace ZDatabase
