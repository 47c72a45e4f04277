// Bringing a file written under an older model version up to the current one.

#include "Database/Database.h"
#include "Database/DatabaseBackup.h"
#include "Database/DatabaseFiles.h"
#include "Database/MigrationScheme.h"
#include "Database/Model.h"
#include "Database/ModelKeys.h"
#include "Database/QueryResult.h"
#include "Foundation/DateUtilities.h"
#include "Foundation/FileManager.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace ZDatabase {

using namespace ZFoundation;

namespace {
constexpr const char* kBackupFolder = "Previous";
constexpr const char* kBackupTimeFormat = "yyyyMMdd'T'HHmmss'.'SSSS";

void reportUpgradeFailure(int32_t from, int32_t to, const char* reason)
{
    std::fprintf(stderr, "Model upgrade from version %d to %d: %s\n", from, to, reason);
}

// "<folder of the file>/Previous/version_<v>__<local time>.sqlite", the
// folder made when missing; empty when there is nowhere to put it.
std::string backupPath(Database* database, int32_t version)
{
    if (!database->path())
        return {};
    std::filesystem::path file = database->path()->utf8();
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    folder /= kBackupFolder;
    auto folderString = adopt(String::fromUTF8(folder.string()));
    bool isDirectory = false;
    if (!FileManager::fileExists(folderString.get(), &isDirectory))
        FileManager::createDirectory(folderString.get());
    auto format = adopt(String::fromUTF8(kBackupTimeFormat));
    auto time = adopt(DateUtilities::formatDate(format.get(), DateUtilities::now()));
    if (!time)
        return {};
    auto name = adopt(new String("version_%d__%@.sqlite", version, time.get()));
    return (folder / name->utf8()).string();
}

// The actions of every version step from `from` to the model's version, or
// null when a model between them is missing or a step cannot be ordered.
Array* collectActions(Database* database, int32_t from)
{
    Model* current = database->model();
    auto actions = adopt(new Array());
    for (int32_t version = from; version < current->version(); ++version) {
        Model* older = database->modelsByVersion().valueForKey(version);
        Model* newer = version + 1 == current->version() ? current
                                                          : database->modelsByVersion().valueForKey(version + 1);
        if (!older || !newer) {
            reportUpgradeFailure(from, current->version(), "a model version in between is missing");
            return nullptr;
        }
        auto step = adopt(newer->migrationActionsFrom(older, database->migrationSchemes().valueForKey(version + 1)));
        if (!step) {
            reportUpgradeFailure(from, current->version(), "the migration steps cannot be ordered");
            return nullptr;
        }
        for (Object* action : *step)
            actions->addObject(action);
    }
    return actions.leak();
}

bool foreignKeysHold(Database* database)
{
    auto check = adopt(database->queryFormat("PRAGMA foreign_key_check;"));
    return check && !check->step() && check->isDone();
}

// Inside the upgrade's transaction. `backup` receives the backup's path;
// `upgraded` tells whether anything was changed (the version is then written).
bool upgradeInTransaction(Database* database, std::string& backup, bool& upgraded)
{
    upgraded = false;
    int32_t target = database->model()->version();
    // Read again under the transaction: another process may have upgraded the file.
    int64_t stored = 0;
    if (!database->storedModelVersion(stored))
        return false;
    if (stored >= target)
        return true;
    auto from = static_cast<int32_t>(stored);
    auto actions = adopt(collectActions(database, from));
    if (!actions)
        return false;
    backup = backupPath(database, from);
    if (backup.empty() || !backupDatabase(database->connection(), backup)) {
        reportUpgradeFailure(from, target, "the backup copy could not be made");
        backup.clear();
        return false;
    }
    for (Object* action : *actions) {
        if (!static_cast<MigrationAction*>(action)->perform(database)) {
            reportUpgradeFailure(from, target, action->className());
            return false;
        }
    }
    if (!foreignKeysHold(database)) {
        reportUpgradeFailure(from, target, "foreign keys do not hold after the upgrade");
        return false;
    }
    upgraded = true;
    return true;
}
} // namespace

bool Database::upgradeModel()
{
    if (!_model || !_connection)
        return false;
    int64_t stored = 0;
    if (!storedModelVersion(stored))
        return false;
    if (stored >= _model->version())
        return true;
    bool foreignKeys = intForQuery("PRAGMA foreign_keys;") != 0;
    // Only outside a transaction does this take effect.
    executeFormat("PRAGMA foreign_keys=OFF;");
    std::string backup;
    bool ok = executeFormat("BEGIN;");
    if (ok) {
        bool upgraded = false;
        ok = upgradeInTransaction(this, backup, upgraded);
        if (ok && upgraded && !writeModelVersion(_model->version())) {
            std::fprintf(stderr, "Model upgrade to version %d: the version could not be written\n", _model->version());
            ok = false;
        }
        ok = ok && executeFormat("COMMIT;");
        if (!ok) {
            executeFormat("ROLLBACK;");
            // The file is as it was: the copy is not needed.
            if (!backup.empty() && sqlite3_get_autocommit(_connection))
                removeDatabaseFiles(backup);
        }
    }
    executeFormat(foreignKeys ? "PRAGMA foreign_keys=ON;" : "PRAGMA foreign_keys=OFF;");
    return ok;
}

} // namespace ZDatabase
