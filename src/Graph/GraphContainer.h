#pragma once
// The abstract, observable view of part of a graph: a set of vertices and
// the edges among them, optionally divided into sections, read through
// IGraph and kept current as the graph's database changes.
//
// Notifications, each made on first request and posted only once made:
//  - structure change: the set of vertices or edges changed;
//  - content change: vertices' contents changed, or the sections changed
//    without a change of the sets;
//  - change (IChangeObserving): after every commit of the graph's database;
//    observers then ask concernsObject about the objects they hold.
//
// A concrete container is made by its class object, then its own init,
// which calls initWithGraph first. Sections change only in rebuildSections.

#include "Foundation/HashTable.h"
#include "Foundation/IChangeObserving.h"
#include "Foundation/Map.h"
#include "Foundation/Notification.h"
#include "Foundation/Vector.h"
#include "Graph/Edge.h"
#include "Graph/IGraph.h"
#include "Graph/Vertex.h"

#include <memory>
#include <mutex>
#include <vector>

namespace ZFoundation {
class String;
}

namespace ZDatabase {

class DBObject;
class Graph;

// The vertices and edges that left and came with one structure change. One
// that came and left again within it is in both lists.
struct GraphStructureChanges {
    std::vector<Vertex*> leftVertices;
    std::vector<Vertex*> cameVertices;
    std::vector<Edge*> leftEdges;
    std::vector<Edge*> cameEdges;
};

class GraphContainer : public ZFoundation::Object, public IGraph, public ZFoundation::IChangeObserving {
    ZF_CLASS(GraphContainer)
public:
    using SectionVertices = ZFoundation::HashTableTObject<Vertex>;
    using SectionTable = ZFoundation::MapFixedToOwnPointer<long long, SectionVertices>;

    // Retains the graph (releasing one held before); with a database, posts
    // the change notification after each of its commits through the virtual
    // postChangeNotification.
    GraphContainer* initWithGraph(Graph* graph);
    Graph* graph() const { return _graph; }

    // No vertices and no edges (asked through the virtual counts).
    bool isEmpty() const override;
    virtual bool containsEdge(const Edge* edge) const = 0;
    virtual bool supportsSectioning() const = 0;
    virtual uint64_t sectionsCount() const = 0;
    virtual int64_t sectionKeyAtIndex(uint64_t index) const = 0;
    virtual uint64_t verticesCountInSection(uint64_t index) const = 0;
    // Borrowed, may be null.
    virtual ZFoundation::String* titleForSectionKey(int64_t key) const = 0;
    virtual int64_t sectionKeyForVertex(const Vertex* vertex) const = 0;
    // Negative, 0 or positive.
    virtual int compareSectionKeys(int64_t a, int64_t b) const = 0;
    virtual bool sectioningDidChange() const { return true; }
    virtual ZFoundation::IChangeObserving* changeObserving() { return this; }
    // IChangeObserving: made on first request.
    ZFoundation::Notification* changeNotification() override;
    // 2 when the object's row was deleted by the commit being delivered, 1
    // when it was updated and acceptsUpdatedRow agrees, 0 otherwise (also for
    // objects that are neither vertex nor edge, or have no row).
    int concernsObject(ZFoundation::Object* object) override;
    // The row is pending deletion or deleted.
    virtual bool isVertexDeleted(const Vertex* vertex) const;
    virtual bool isEdgeDeleted(const Edge* edge) const;
    virtual bool acceptsUpdatedRow(DBObject* row) const { return true; }
    // The did-commit handler: posts the change notification if it was made.
    virtual void postChangeNotification();

    // While the structure change is posted: what left and came with it
    // (true); false at any other time, or when the container does not know.
    virtual bool structureChanges(GraphStructureChanges& changes) const { return false; }

    ZFoundation::Notification* structureChangeNotification();
    ZFoundation::Notification* contentChangeNotification();
    // Rebuilds the section keys (sorted by compareSectionKeys) and the
    // per-section vertex tables from the current vertices.
    void rebuildSections();
    // The sections as rebuildSections would make them after one vertex came
    // or left, changed in place: the section of its key gains it (a new one
    // takes its sorted place), or whichever section holds it loses it (and
    // goes when left empty). False, with nothing changed, where that cannot
    // be told (a new key that sorts level with another, a vertex that no
    // section holds): rebuildSections then.
    bool addVertexToSections(Vertex* vertex);
    bool removeVertexFromSections(Vertex* vertex);
    // A new iterator over the vertices of the section at the index (below
    // sectionsCount); the caller deletes it.
    VertexIterator* sectionVerticesIterator(uint64_t index);

    // Public so that class objects can make containers; release, never delete.
    ~GraphContainer() override;

protected:
    GraphContainer() = default;
    // Stops observing the database, drops the notifications, then deletes.
    void free() override;

    ZFoundation::VectorFixed<long long>& sectionKeys() { return _sectionKeys; }
    const ZFoundation::VectorFixed<long long>& sectionKeys() const { return _sectionKeys; }
    SectionTable& sectionVertices() { return _sectionVertices; }
    const SectionTable& sectionVertices() const { return _sectionVertices; }
    // Posts the notification when it was made.
    void postStructureChangeIfMade();
    void postContentChangeIfMade();
    bool hasChangeNotification() const { return _changeNotification != nullptr; }
    // Empties the section keys and the section table.
    void clearSections();

private:
    void databaseDidCommit(ZFoundation::Notification*, void*);
    void stopObservingDatabase();

    ZFoundation::VectorFixed<long long> _sectionKeys;
    SectionTable _sectionVertices{10240};
    Graph* _graph = nullptr;
    bool _observingCommits = false;
    std::unique_ptr<ZFoundation::Notification> _structureChangeNotification;
    std::unique_ptr<ZFoundation::Notification> _contentChangeNotification;
    std::unique_ptr<ZFoundation::Notification> _changeNotification;
};

// The vertices of one section: the container's vertex iterator, stopping
// only on vertices whose section key is the section's.
class GraphContainerSectionVerticesIterator : public VertexIterator {
public:
    GraphContainerSectionVerticesIterator(GraphContainer* container, int64_t key);
    ~GraphContainerSectionVerticesIterator() override;

    bool next() override;
    Vertex* current() const override;
    void reset() override;
    bool isAtEnd() const override;

private:
    mutable std::mutex _mutex;
    ZFoundation::ObjPtr<GraphContainer> _container;
    std::unique_ptr<VertexIterator> _inner;
    int64_t _key;
};

} // namespace ZDatabase
