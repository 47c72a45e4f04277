#pragma once
// The user interface's and the layout's handle on one decorated graph
// container: its vertices and edges as sets of wrappers, its sections, and
// observers of its structure and content changes.
//
// Threads: the wrapper is made and changed on the main thread, and only the
// main thread reads the containers. What other threads read is a
// GraphContainerSnapshot: the main thread takes the first when it makes the
// wrapper, a new one when it asks and the container changed since the last
// one, and once another thread has read the wrapper, again at each change
// (the first such read asks the main loop for a new one if it is stale). Another
// thread calling snapshot(), vertices(), edges() or verticesInSection()
// gets the last one the main thread took, never a half-changed container.

#include "Graph/GraphContainerSnapshot.h"
#include "Model/Bridging/ObjectWrapper.h"
#include "Model/Bridging/ObserverProxyTable.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ZDatabase {
class GraphContainer;
}
namespace ZFoundation {
class Notification;
class Set;
} // namespace ZFoundation

class EdgeWrapper;
class WrapperFactory;

class GraphContainerWrapper : public ObjectWrapper {
    ZF_CLASS(GraphContainerWrapper)
public:
    using Action = ObserverProxyTable::Action;

    // Keeps the container (the outermost of its decorator stack); the
    // factory is borrowed and wraps the vertices and edges.
    GraphContainerWrapper(ZDatabase::GraphContainer* container, WrapperFactory* factory);
    ~GraphContainerWrapper() override;

    // Null when the wrapper holds no graph container.
    ZDatabase::GraphContainer* container() const;
    // The first container from the outermost inward that is no decorator.
    ZDatabase::GraphContainer* rootContainer() const;
    WrapperFactory* wrapperFactory() const { return _wrapperFactory; }

    virtual bool isEmpty() const;
    uint64_t verticesCount() const;
    uint64_t edgesCount() const;
    // New sets of the factory's wrappers; later changes do not reach them.
    virtual ZFoundation::ObjPtr<ZFoundation::Set> vertices();
    // Imaginary links included.
    ZFoundation::ObjPtr<ZFoundation::Set> edges();
    // Task row id.
    virtual bool hasVertexWithIdentifier(int64_t identifier) const;
    bool hasEdge(const EdgeWrapper* edge) const;
    // The picture the two sets above are made of (see the file comment).
    std::shared_ptr<const ZDatabase::GraphContainerSnapshot> snapshot();

    // The action runs with the observer, with no argument, at each structure
    // (vertices or links added or removed) or content change of the container.
    virtual void addStructureChangeObserver(ZFoundation::Object* observer, Action action);
    virtual void removeStructureChangeObserver(ZFoundation::Object* observer);
    virtual void addContentChangeObserver(ZFoundation::Object* observer, Action action);
    virtual void removeContentChangeObserver(ZFoundation::Object* observer);

    bool sectioningDidChange() const;
    virtual bool supportsSectioning() const;
    virtual uint64_t sectionsCount() const;
    // An empty set and an empty title for an index past the last section.
    ZFoundation::ObjPtr<ZFoundation::Set> verticesInSection(uint64_t index);
    std::u16string titleForSectionAtIndex(uint64_t index) const;

    // Then one block per container of the stack, outermost first.
    std::u16string description() const override;

protected:
    // For the stub: wraps `object`, which is no graph container.
    GraphContainerWrapper(ZFoundation::Object* object, WrapperFactory* factory);

private:
    // Notes a change; on `eager`, takes a new picture if other threads read.
    void containerDidChange(bool eager);
    void structureDidChange(ZFoundation::Notification*, void*);
    void contentDidChange(ZFoundation::Notification*, void*);
    ZFoundation::ObjPtr<ZFoundation::Set> wrappersOf(const std::vector<ZDatabase::Vertex*>& vertices) const;
    ZFoundation::Notification* structureNotification() const;
    ZFoundation::Notification* contentNotification() const;

    WrapperFactory* _wrapperFactory;
    const std::thread::id _mainThread = std::this_thread::get_id();
    // Guards the picture and its flags.
    mutable std::recursive_mutex _lock;
    std::shared_ptr<const ZDatabase::GraphContainerSnapshot> _snapshot;
    bool _stale = true;
    bool _readElsewhere = false;
    ObserverProxyTable _structureObservers;
    ObserverProxyTable _contentObservers;
};
