#pragma once
// Fills a task database from an XML data file (a developer launch option):
// the file becomes one new list, after every stored list, holding its
// "task" elements, with the "edge" links between them and the "tag",
// "delegate" and "location" elements they name by file-local ids. Texts go
// through the file's strings table of the first preferred language:
// <folder of the file>/<language>.lproj/<file name>.strings.
//
// The file is untrusted: it is read with entities and DTDs refused, and a
// file that cannot be read or is not well-formed imports nothing.

#include <functional>
#include <string>
#include <unordered_map>

namespace ZFoundation {
class String;
}

class TaskPool;

// Key text to translation, both UTF-8.
using LocalizationTable = std::unordered_map<std::string, std::string>;

// Told the share of the import done so far (0 to 1, rising), about a hundred
// times over an import, where a window shows progress and handles its events;
// false cancels the import.
using ImportProgress = std::function<bool(double done)>;

// Imports the file into the pool's database and commits it, in one
// transaction. False, with nothing created, when the file cannot be read
// as XML, the pool has no database, the data cannot be stored or `progress`
// cancelled.
bool importDataFromXMLFile(const ZFoundation::String* path, TaskPool* pool, const ImportProgress& progress = {});

// The strings table of the data file at `path` for the first preferred
// language; empty when there is none, or when the language identifier
// holds "/" or "..".
LocalizationTable readLocalizationTable(const ZFoundation::String* path);
// The same for a given language identifier.
LocalizationTable readLocalizationTable(const ZFoundation::String* path, const std::string& language);
