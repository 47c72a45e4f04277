// Feeds arbitrary bytes as a received change message to a small synced task
// database. A refused message must leave every table as it was; an
// accepted one must leave the database able to write its own message, which
// merges back without change.
#include "Database/CRDT/CRDTDatabase.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Database/QueryResult.h"
#include "Platform/Core/Paths.h"
#include "MaxLength.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ZFoundation;

namespace {

ZCRDT::CRDTDatabase* database()
{
    static ZCRDT::CRDTDatabase* made = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "quillory-fuzz-merge-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        auto* db = new ZCRDT::CRDTDatabase();
        db->init((folder + "/data.sqlite").c_str(), Platform::bundleResourcePath("main", "crdt").value_or("").c_str());
        if (!db->isOpen())
            std::abort();
        // A list holding a task, a second task linked to it, a tag on it, a deleted location.
        auto* model = db->model();
        auto* list = db->createObject(model->entityNamedCString("list"));
        auto* first = dynamic_cast<ZCRDT::CRDTObject*>(db->createObject(model->entityNamedCString("task")));
        auto* second = dynamic_cast<ZCRDT::CRDTObject*>(db->createObject(model->entityNamedCString("task")));
        auto* tag = dynamic_cast<ZCRDT::CRDTObject*>(db->createObject(model->entityNamedCString("tag")));
        first->setRelatedObject(list, model->entityNamedCString("task")->relationshipNamed(
                                          adopt(String::fromUTF8("list")).get()));
        db->createLinkObject(model->entityNamedCString("edge"), first, second);
        db->createLinkObject(model->entityNamedCString("tag_link"), tag, first);
        auto* location = db->createObject(model->entityNamedCString("location"));
        if (!db->commit())
            std::abort();
        db->deleteObject(location);
        if (!db->commit())
            std::abort();
        return db;
    }();
    return made;
}

// Every synced table and tombstone table, as text.
std::string contents(ZCRDT::CRDTDatabase* db)
{
    std::string out;
    for (const char* table : {"lists", "tasks", "edges", "tags", "tag_links", "delegates", "locations", "_lists_deleted",
                              "_tasks_deleted", "_edges_deleted", "_tags_deleted", "_tag_links_deleted",
                              "_locations_deleted"}) {
        auto all = adopt(db->queryFormat("SELECT * FROM %s ORDER BY 1, 2;", table));
        while (all && all->step())
            for (int i = 0; i < all->columnCount(); ++i) {
                auto text = adopt(all->stringColumn(i));
                out += (text ? text->utf8() : "NULL") + (i + 1 < all->columnCount() ? "|" : "\n");
            }
        out += "#";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZCRDT::CRDTDatabase* db = database();
    auto text = adopt(String::fromUTF8(std::string_view(reinterpret_cast<const char*>(data), size)));
    std::string before = contents(db);
    if (!db->mergeJSON(text.get())) {
        if (contents(db) != before || db->syncInProgress() || db->receivedObjects())
            std::abort();
        return 0;
    }
    int64_t newest = 0;
    auto own = adopt(db->changesJSONSince(0, newest));
    std::string after = contents(db);
    if (!own || !db->mergeJSON(own.get()) || contents(db) != after)
        std::abort();
    return 0;
}
