// The XML data import. Elements are read in document order; links are
// resolved when their "edge" element is read, delegate, location and tag
// references only after the whole file (so they may come later). A
// reference to an id no element of its kind registered is left out. Ids
// are per kind; a later element with the same id takes the id over.

#include "Model/XMLDataImport.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Database/TransactionCacheSize.h"
#include "Platform/Core/FreedMemory.h"
#include "Foundation/DateUtilities.h"
#include "Foundation/XMLTree.h"
#include "Graph/Edge.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"
#include "Model/Location.h"
#include "Model/Tag.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"
#include "Platform/Core/RegularFile.h"
#include "Platform/Core/StringsTable.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Core/XMLStreamReader.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

using namespace ZFoundation;

namespace {

// Far more than any translation table; a larger file is refused.
constexpr size_t kMaxStringsFileBytes = 16 << 20;
// About 450,000 tasks, imported in about a minute; a larger file is refused.
constexpr size_t kMaxDataFileBytes = 64 << 20;

// One "task" element's references, resolved after the file is read.
struct TaskReferences {
    Task* task = nullptr;
    std::string delegate;
    std::string location;
    std::set<std::string> tags;
    bool hasDelegate = false;
    bool hasLocation = false;
};

class Importer {
public:
    Importer(TaskPool* pool, ZDatabase::Database* database, LocalizationTable table, const ImportProgress& progress)
        : _pool(pool), _database(database), _table(std::move(table)), _progress(progress),
          _now(DateUtilities::now()) {}

    // Reads the document the reader stands at the root element of, one
    // child element at a time; false on an error of the file or when the
    // caller cancelled.
    bool run(Platform::XMLStreamReader& reader, uint64_t fileBytes)
    {
        double tagBase = _database->doubleForQuery("SELECT MAX(orderWeight) FROM tags");
        double listWeight = _database->doubleForQuery("SELECT MAX(orderWeight) FROM lists;") + 1;
        _list = dynamic_cast<TaskList*>(_database->createObject(DataManager::listEntity()));
        if (!_list)
            return false;
        const char* title = reader.attribute("title");
        _list->setTitle(title ? translated(adopt(String::fromUTF8(title)).get()).get() : nullptr);
        _list->setOrderWeight(listWeight);
        int tagCount = 0;
        // Reading the elements is most of the work before the commit.
        constexpr double kReadShare = 0.8;
        double told = 0;
        if (!report(0))
            return false;
        bool more = !reader.isEmptyElement() && reader.nextNode();
        while (more && reader.depth() > 0) {
            if (reader.depth() != 1 || (reader.nodeType() != Platform::XMLStreamReader::NodeType::Element &&
                                        reader.nodeType() != Platform::XMLStreamReader::NodeType::ProcessingInstruction)) {
                more = reader.nextNode();
                continue;
            }
            Platform::XMLDocument::Node node = reader.expand();
            if (node.isNull())
                return false;
            ObjPtr<XMLElement> element = _nodes.node(node);
            if (String* name = element ? element->name() : nullptr) {
                if (name->isEqualToCString("task"))
                    readTask(element.get());
                else if (name->isEqualToCString("edge"))
                    readEdge(element.get());
                else if (name->isEqualToCString("tag"))
                    readTag(element.get(), tagBase + ++tagCount);
                else if (name->isEqualToCString("delegate"))
                    readDelegate(element.get());
                else if (name->isEqualToCString("location"))
                    readLocation(element.get());
            }
            more = reader.skipNode();
            double done = fileBytes ? std::min(1.0, double(reader.bytesRead()) / double(fileBytes)) : 0;
            if (done - told >= 0.01 && done < 1) {
                told = done;
                if (!report(kReadShare * done))
                    return false;
            }
        }
        // What follows the root may still make the file unreadable.
        while (more)
            more = reader.nextNode();
        if (reader.failed())
            return false;
        if (!report(kReadShare))
            return false;
        for (const TaskReferences& references : _references) {
            if (references.hasDelegate)
                references.task->setDelegate(find(_delegates, references.delegate));
            if (references.hasLocation)
                references.task->setLocation(find(_locations, references.location));
            for (const std::string& id : references.tags)
                if (Tag* tag = find(_tags, id))
                    references.task->addTag(tag);
        }
        return true;
    }

    bool cancelled() const { return _cancelled; }

    // The ids, references and names read, which only the reading uses.
    void letGoOfTables() {
        std::unordered_map<std::string, Task*>().swap(_tasks);
        std::unordered_map<std::string, Tag*>().swap(_tags);
        std::unordered_map<std::string, Delegate*>().swap(_delegates);
        std::unordered_map<std::string, Location*>().swap(_locations);
        std::vector<TaskReferences>().swap(_references);
        _nodes = XMLNodeBuilder();
    }

private:
    // False once the caller cancelled.
    bool report(double done) {
        _cancelled = _progress && !_progress(done);
        return !_cancelled;
    }
    template <class T>
    static T* find(const std::unordered_map<std::string, T*>& registry, const std::string& id) {
        auto found = registry.find(id);
        return found == registry.end() ? nullptr : found->second;
    }
    static std::string text(const String* value) { return value ? value->utf8() : std::string(); }
    static bool isTrue(const String* value) { return value && value->isEqualToCString("true"); }

    ObjPtr<String> translated(const String* value) const {
        if (!value) return {};
        auto found = _table.find(value->utf8());
        return adopt(found == _table.end() ? value->copy() : String::fromUTF8(found->second));
    }
    // The text of the element's first child node.
    ObjPtr<String> firstText(XMLElement* task, const char* name) const {
        auto elements = adopt(task->childrenNamed(name));
        if (!elements || elements->isEmpty()) return {};
        auto* element = static_cast<XMLNode*>(elements->objectAtIndex(0));
        Array* children = element->children();
        if (!children || children->isEmpty()) return {};
        return translated(static_cast<XMLNode*>(children->objectAtIndex(0))->stringValue());
    }
    // The "id" of the first child element of that name.
    static bool firstID(XMLElement* task, const char* name, std::string& id) {
        auto elements = adopt(task->childrenNamed(name));
        if (!elements || elements->isEmpty()) return false;
        id = text(static_cast<XMLElement*>(elements->objectAtIndex(0))->attribute("id"));
        return true;
    }
    template <class T>
    T* create(ZDatabase::Entity* entity, XMLElement* element, std::unordered_map<std::string, T*>& registry) {
        auto* object = dynamic_cast<T*>(_database->createObject(entity));
        if (object && element->attribute("id")) registry[text(element->attribute("id"))] = object;
        return object;
    }

    void readTask(XMLElement* element) {
        Task* task = _pool->createTask();
        if (!task) return;
        task->setList(_list);
        if (String* complete = element->attribute("complete")) task->setComplete(isTrue(complete));
        if (String* hasDueDate = element->attribute("hasDueDate")) task->setHasDueDate(isTrue(hasDueDate));
        if (String* dueDate = element->attribute("dueDate"))
            task->setDueDate(DateUtilities::timeFromString(dueDate, _now));
        if (ObjPtr<String> title = firstText(element, "title")) task->setTitle(title.get());
        if (ObjPtr<String> notes = firstText(element, "notes")) task->setNotes(notes.get());
        TaskReferences references;
        references.task = task;
        references.hasDelegate = firstID(element, "delegate", references.delegate);
        references.hasLocation = firstID(element, "location", references.location);
        auto tags = adopt(element->childrenNamed("tag"));
        if (tags)
            for (Object* tag : *tags)
                references.tags.insert(text(static_cast<XMLElement*>(tag)->attribute("id")));
        _references.push_back(std::move(references));
        if (!task->doubleForKey(TaskModelKeys::creationDate()).first)
            task->setDouble(TaskModelKeys::creationDate(), _now);
        if (element->attribute("id")) _tasks[text(element->attribute("id"))] = task;
    }
    void readEdge(XMLElement* element) {
        Task* source = find(_tasks, text(element->attribute("source")));
        Task* target = find(_tasks, text(element->attribute("target")));
        if (!source || !target) return;
        auto edge = adopt(_pool->createEdge(&ZDatabase::Edge::ownClass(), source, target));
        if (edge) _pool->addEdge(edge.get());
    }
    void readTag(XMLElement* element, double weight) {
        Tag* tag = create(DataManager::tagEntity(), element, _tags);
        if (!tag) return;
        tag->setTitle(translated(element->attribute("title")).get());
        String* color = element->attribute("color");
        tag->setColor(color ? color->intValue() : 0);
        tag->setOrderWeight(weight);
    }
    void readDelegate(XMLElement* element) {
        if (Delegate* delegate = create(DataManager::delegateEntity(), element, _delegates))
            delegate->setName(translated(element->attribute("name")).get());
    }
    void readLocation(XMLElement* element) {
        Location* location = create(DataManager::locationEntity(), element, _locations);
        if (!location) return;
        auto number = [element](const char* name) {
            String* value = element->attribute(name);
            return value ? value->doubleValue() : 0.0;
        };
        location->setTitle(translated(element->attribute("title")).get());
        location->setCoordinate(number("latitude"), number("longitude"));
        location->setRadius(number("radius"));
    }

    TaskPool* _pool;
    ZDatabase::Database* _database;
    LocalizationTable _table;
    const ImportProgress& _progress;
    bool _cancelled = false;
    double _now;
    TaskList* _list = nullptr;
    std::unordered_map<std::string, Task*> _tasks;
    std::unordered_map<std::string, Tag*> _tags;
    std::unordered_map<std::string, Delegate*> _delegates;
    std::unordered_map<std::string, Location*> _locations;
    std::vector<TaskReferences> _references;
    // Element and attribute names shared over the whole file.
    XMLNodeBuilder _nodes;
};

// ICU's \s: tab, line feed, form feed, carriage return and separators.
bool isSpace(char16_t c) {
    if (c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r') return true;
    int8_t type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}
// What "." does not match.
bool isLineEnd(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029 || c == 0x0b || c == 0x0c;
}

// One line of a strings file, `"key" = "value";` with an optional "//"
// comment after it, read as the greedy pattern
//   ^"(.*)"\s*=\s*"(.*)";\s*(?://.*)*$
// would read it (the key as long as the rest still fits, then the value as
// long as it can be), but in time linear in the line: the value ends at the
// last quote that a ";" and an ending follow, the key at the last quote that
// an "=" and an opening quote before that end follow. False when the line is
// no such pair.
bool readStringsLine(std::u16string_view line, std::u16string_view& key, std::u16string_view& value) {
    const size_t n = line.size();
    if (n < 2 || line[0] != u'"') return false;
    for (char16_t c : line)
        if (isLineEnd(c)) return false;
    // The first position from i on that is no space.
    std::vector<size_t> nonSpace(n + 1, n);
    for (size_t i = n; i-- > 0;) nonSpace[i] = isSpace(line[i]) ? nonSpace[i + 1] : i;
    size_t valueEnd = std::u16string_view::npos;
    for (size_t q = n; q-- > 1;) {
        if (line[q] != u'"' || q + 1 >= n || line[q + 1] != u';') continue;
        size_t rest = nonSpace[q + 2];
        if (rest == n || (rest + 1 < n && line[rest] == u'/' && line[rest + 1] == u'/')) {
            valueEnd = q;
            break;
        }
    }
    if (valueEnd == std::u16string_view::npos) return false;
    for (size_t p = valueEnd; p-- > 1;) {
        if (line[p] != u'"') continue;
        size_t equals = nonSpace[p + 1];
        if (equals >= n || line[equals] != u'=') continue;
        size_t open = nonSpace[equals + 1];
        if (open >= valueEnd || line[open] != u'"') continue;
        key = line.substr(1, p - 1);
        value = line.substr(open + 1, valueEnd - open - 1);
        return true;
    }
    return false;
}

bool isSafeLanguage(const std::string& language) {
    return !language.empty() && language.find('/') == std::string::npos &&
           language.find("..") == std::string::npos;
}

} // namespace

LocalizationTable readLocalizationTable(const String* path, const std::string& language) {
    LocalizationTable table;
    if (!path || !isSafeLanguage(language)) return table;
    auto folder = adopt(path->stringByDeletingLastPathComponent());
    auto name = adopt(path->lastPathComponent());
    auto stem = adopt(name ? name->stringByDeletingPathExtension() : nullptr);
    if (!folder || !stem) return table;
    std::string file = folder->utf8() + "/" + language + ".lproj/" + stem->utf8() + ".strings";
    std::string bytes;
    if (Platform::FileRead read = Platform::readRegularFile(file, bytes, kMaxStringsFileBytes); !read) {
        if (read.error != Platform::FileReadError::Missing)
            std::fprintf(stderr, "XML data import: strings file %s\n", read.message.c_str());
        return table;
    }
    std::u16string text = Platform::utf8ToUTF16(bytes);
    std::u16string_view rest(text);
    while (!rest.empty()) {
        size_t end = rest.find(u'\n');
        std::u16string_view line = rest.substr(0, end);
        rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        std::u16string_view key, value;
        if (readStringsLine(line, key, value))
            table[Platform::utf16ToUTF8(key)] = Platform::utf16ToUTF8(value);
    }
    return table;
}

LocalizationTable readLocalizationTable(const String* path) {
    std::vector<std::string> languages = Platform::preferredLanguages();
    return readLocalizationTable(path, languages.empty() ? std::string() : languages.front());
}

bool importDataFromXMLFile(const String* path, TaskPool* pool, const ImportProgress& progress)
{
    ZDatabase::Database* database = pool ? pool->database() : nullptr;
    if (!path || !database)
        return false;
    LocalizationTable table = readLocalizationTable(path);
    // Read as a stream: no more of the file than one child element of the
    // root is held at a time.
    Platform::XMLStreamReader reader;
    if (!reader.openRegularFile(path->utf8(), kMaxDataFileBytes) || !reader.nextElement()) {
        std::fprintf(stderr, "XML data import: %s: %s\n", path->utf8().c_str(),
                     reader.failed() ? reader.errorMessage().c_str() : "no root element");
        return false;
    }
    const uint64_t fileBytes = ZDatabase::TransactionCacheSize::fileBytes(path->utf8());
    // Changes pending before the import are saved on their own. Then one
    // savepoint holds the whole import: a failure (or the end of the
    // process) before it is released leaves the file as it was.
    if (!database->commit()) return false;
    ZDatabase::TransactionCacheSize cache(
        database, ZDatabase::TransactionCacheSize::kibibytesForInput(fileBytes, ZDatabase::TransactionCacheSize::kXMLImportLargestKiB));
    if (!database->executeFormat("SAVEPOINT xml_import;")) return false;
    const uint64_t passesBefore = database->savedCommitPasses();
    Importer importer(pool, database, std::move(table), progress);
    bool ok = importer.run(reader, fileBytes);
    // The commit needs the objects only.
    importer.letGoOfTables();
    Platform::handBackFreedMemory(fileBytes);
    if (reader.failed())
        std::fprintf(stderr, "XML data import: %s: %s\n", path->utf8().c_str(), reader.errorMessage().c_str());
    // The first pass saves everything read; a later one only what observers
    // changed in turn, which stands as after any commit.
    ok = ok && (database->commit() || database->savedCommitPasses() != passesBefore);
    ok = ok && database->executeFormat("RELEASE xml_import;");
    if (ok) {
        if (progress) progress(1);
        return true;
    }
    database->executeFormat("ROLLBACK TO xml_import;");
    database->executeFormat("RELEASE xml_import;");
    if (!importer.cancelled() && !reader.failed())
        std::fprintf(stderr, "XML data import: %s: the data could not be stored; nothing was imported\n",
                     path->utf8().c_str());
    // New objects still pending are dropped; saved ones were taken back
    // with their rows, so objects and graphs read the file again.
    database->revert();
    if (database->savedCommitPasses() != passesBefore) database->dropAllCaches();
    return false;
}
