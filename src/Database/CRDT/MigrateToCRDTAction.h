#pragma once
// Converts a file written before synchronisation into the synced layout:
// every table the old model and the sync model share is rebuilt with a
// UUID per row, a fresh sync-clock timestamp per row and the referenced
// row's UUID beside every reference; row ids and references are kept.
// A copy of the file ("<path without extension>_nocrdt_<time>.sqlite") is
// made first. The whole conversion, with the new model version, is one
// transaction: any failure leaves the file as it was and removes the copy.

#include "Database/MigrationAction.h"

#include <string>

namespace ZDatabase {
class Model;
}

namespace ZCRDT {

class CRDTDatabase;
class CRDTModel;

class MigrateToCRDTAction : public ZDatabase::MigrationAction {
    ZF_CLASS(MigrateToCRDTAction)
public:
    MigrateToCRDTAction() = default;

    // False (with the reason on standard error) when no older model has the
    // stored version, the copy cannot be made or a table cannot be converted.
    bool perform(ZDatabase::Database* database) override;

    // The copy's path for a database file at `path` and a time.
    static std::string backupPath(const std::string& path, double time);

private:
    bool convertTables(CRDTDatabase* database, ZDatabase::Model* old, CRDTModel* synced);
};

} // namespace ZCRDT
