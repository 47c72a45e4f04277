#pragma once
// A live object container over the vertex rows (sectioned by "rank", with
// an extra "twice" column unless told otherwise) and a generic graph container over it, and what
// they show as one line of text, for tests that compare containers.

#include "Database/Column.h"
#include "Foundation/Set.h"
#include "Foundation/Value.h"
#include "Graph/DBObjectsContainer.h"
#include "Graph/GenericGraphContainer.h"
#include "support/BoundGraphSupport.h"

#include <memory>
#include <set>
#include <string>

namespace BoundGraphTest {

struct Containers {
    ObjPtr<DBObjectsContainer> rows = adopt(new DBObjectsContainer());
    ObjPtr<GenericGraphContainer> graph = adopt(new GenericGraphContainer());

    // Without `withExtra` the rows keep no extra values ("twice" shows "-").
    Containers(Database* db, Graph* bound, const char* query, bool withExtra = true)
    {
        auto extra = adopt(new ZFoundation::Set());
        extra->addObject(adopt((new Column())->initWithType(str("twice").get(), Column::Int)).get());
        rows->initWithQuery(str(query).get(), vertexEntity(db), db, withExtra ? extra.get() : nullptr);
        rows->setSectionKey(str("rank").get());
        graph->initWithContainer(rows.get(), bound);
    }
    ~Containers()
    {
        graph->release();
        graph.leak();
    }

    // What the containers show, as text: rows with their extra value,
    // sections, vertices and links.
    std::string shown()
    {
        std::string out;
        for (uint64_t i = 0; i < rows->count(); ++i) {
            auto* row = static_cast<DBObject*>(rows->objectAtIndex(i));
            auto* twice = dynamic_cast<ZFoundation::Value*>(rows->auxValue(i, str("twice").get()));
            out += std::to_string(row->rowid()) + ":" + (twice ? std::to_string(twice->longLongValue()) : "-") + " ";
        }
        out += "| sections";
        for (uint64_t s = 0; s < rows->sectionsCount(); ++s) {
            ZFoundation::TRange range = rows->rangeForSectionAtIndex(s);
            out += " " + std::to_string(range.location) + "+" + std::to_string(range.length);
        }
        std::set<int64_t> vertices;
        std::unique_ptr<VertexIterator> v(graph->vertexIterator());
        while (v->next())
            vertices.insert(v->current()->identifier());
        std::set<std::pair<int64_t, int64_t>> edges;
        std::unique_ptr<EdgeIterator> e(graph->edgeIterator());
        while (e->next())
            edges.insert({e->current()->source()->identifier(), e->current()->target()->identifier()});
        out += " | vertices";
        for (int64_t id : vertices)
            out += " " + std::to_string(id);
        out += " | links";
        for (auto [s, t] : edges)
            out += " " + std::to_string(s) + ">" + std::to_string(t);
        return out;
    }
};

} // namespace BoundGraphTest
