// Feeds arbitrary bytes as a GraphML file to a graph bound to a new
// in-memory database, then exports the result.
#include "Database/Database.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"
#include "MaxLength.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::String;

namespace {

// The vertex columns cover text, bool, double and int, with optional values, a default and a
// unique column, so imported attributes meet different conversions and constraints. An edge takes
// its identity from its two ends, both of them required.
const char* kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<model version="1">
  <entity name="vertex" table="vertices" class="VertexDBData">
    <column name="title" type="varchar" length="200" notnull="false"/>
    <column name="done" type="bool" default="0"/>
    <column name="due" type="double" notnull="false"/>
    <column name="rank" type="int" notnull="false"/>
    <column name="code" type="varchar" length="20" notnull="false" unique="true"/>
  </entity>
  <entity name="edge" table="edges" class="EdgeDBData">
    <uid><component name="source"/><component name="target"/></uid>
    <relationship name="source" column="source_id" reference="vertex" notnull="true" action="cascade"/>
    <relationship name="target" column="target_id" reference="vertex" notnull="true" action="cascade"/>
  </entity>
</model>
)";

struct Files {
    std::string folder, model, input, output;
};

const Files& files()
{
    // Set up on the first input only; later inputs reuse the same paths.
    static Files f = [] {
        Files made;
        // A writable array, because mkdtemp replaces the X characters in place; if it fails, the
        // files go directly into /tmp.
        char pattern[] = "/tmp/fuzz-graphml-XXXXXX";
        made.folder = mkdtemp(pattern) ? pattern : "/tmp";
        made.model = made.folder + "/model.xml";
        made.input = made.folder + "/in.graphml";
        made.output = made.folder + "/out.graphml";
        // The temporary stream is closed at the end of the statement, so the model is complete on
        // disk before a database reads it.
        std::ofstream(made.model) << kModel;
        // The import says what it skips; not wanted a million times.
        if (!std::freopen("/dev/null", "w", stdout))
            std::abort();
        return made;
    }();
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Files& f = files();
    // Truncation matters because the file is reused: a 5-byte input after a 900-byte one must not
    // keep the old tail. An empty input leaves an empty file, which is still imported.
    std::ofstream(f.input, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                      static_cast<std::streamsize>(size));
    // A new in-memory database for each input keeps rows from carrying over. The graph is declared
    // after it and so lets go of its reference first.
    auto db = adopt(new Database());
    db->init(":memory:", f.model.c_str());
    auto graph = adopt(new Graph());
    graph->initWithDatabase(db.get());
    graph->importGraphML(adopt(String::fromUTF8(f.input)).get());
    // The export runs whatever the import made of the input, so partly filled and empty graphs are
    // written too.
    graph->exportGraphML(adopt(String::fromUTF8(f.output)).get());
    return 0;
}
