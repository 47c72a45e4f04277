// The containers are read on the main thread only. Other threads see only
// immutable pictures, handed over under the wrapper's lock, so a commit on
// the main thread never runs beside a reader of the container it changes.

#include "Model/Bridging/GraphContainerWrapper.h"

#include "Platform/Core/RunLoop.h"

#include "Foundation/Notification.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Graph/GraphContainerDecorator.h"
#include "Graph/GraphContainerUXDecorator.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/WrapperFactory.h"

#include <cstdarg>
#include <cstdio>

ZF_DEFINE_CLASS(GraphContainerWrapper, ObjectWrapper)

using ZDatabase::GraphContainer;
using ZDatabase::GraphContainerSnapshot;
using ZFoundation::ObjPtr;
using ZFoundation::Set;

// Registers for both notifications before taking the first picture, so a structure change from
// then on marks it stale. A null container leaves the wrapper without observers, and the readers
// below treat it as an empty graph.
GraphContainerWrapper::GraphContainerWrapper(GraphContainer* container, WrapperFactory* factory)
    : ObjectWrapper(container), _wrapperFactory(factory)
{
    if (!container)
        return;
    container->structureChangeNotification()->addObserver<&GraphContainerWrapper::structureDidChange>(this);
    container->contentChangeNotification()->addObserver<&GraphContainerWrapper::contentDidChange>(this);
    // The first picture, so that another thread never reads an empty graph
    // for a container the main thread has not asked about yet.
    snapshot();
}

// Accepts an object of another class and neither observes it nor takes a picture; container() is
// null when the object is no GraphContainer.
GraphContainerWrapper::GraphContainerWrapper(ZFoundation::Object* object, WrapperFactory* factory)
    : ObjectWrapper(object), _wrapperFactory(factory)
{
}

// The callers' observers go first, since their hooks capture this. The base class still holds the
// object at this point, so both notifications can be reached.
GraphContainerWrapper::~GraphContainerWrapper()
{
    _structureObservers.removeAll(structureNotification());
    _contentObservers.removeAll(contentNotification());
    if (ZFoundation::Notification* notification = structureNotification())
        notification->removeObserver(this);
    if (ZFoundation::Notification* notification = contentNotification())
        notification->removeObserver(this);
}

GraphContainer* GraphContainerWrapper::container() const { return dynamic_cast<GraphContainer*>(object()); }

// Peels off one decorator per round: two decorators around a plain container take two steps. A
// decorator that wraps nothing ends the walk with null.
GraphContainer* GraphContainerWrapper::rootContainer() const
{
    GraphContainer* container = this->container();
    while (auto* decorator = dynamic_cast<ZDatabase::GraphContainerDecorator*>(container))
        container = decorator->decorated();
    return container;
}

ZFoundation::Notification* GraphContainerWrapper::structureNotification() const
{
    GraphContainer* container = this->container();
    return container ? container->structureChangeNotification() : nullptr;
}

ZFoundation::Notification* GraphContainerWrapper::contentNotification() const
{
    GraphContainer* container = this->container();
    return container ? container->contentChangeNotification() : nullptr;
}

// This and the two counts below read the container itself and not the picture, so they belong to
// the main thread. Other threads use snapshot(), vertices() or edges().
bool GraphContainerWrapper::isEmpty() const
{
    GraphContainer* container = this->container();
    return !container || container->vertexCount() == 0;
}

uint64_t GraphContainerWrapper::verticesCount() const
{
    GraphContainer* container = this->container();
    return container ? container->vertexCount() : 0;
}

uint64_t GraphContainerWrapper::edgesCount() const
{
    GraphContainer* container = this->container();
    return container ? container->edgeCount() : 0;
}

// The main thread remakes a stale or missing picture; another thread gets the last one made, which
// may lag behind the container. Pictures are shared and immutable, so a reader may keep one after
// a newer one has replaced it. The result is never null: without a picture it is the empty one.
std::shared_ptr<const GraphContainerSnapshot> GraphContainerWrapper::snapshot()
{
    // The lock is recursive because containerDidChange(), vertices(), edges() and
    // verticesInSection() call this method while holding it.
    std::lock_guard<std::recursive_mutex> lock(_lock);
    // Another thread cannot make a picture itself, so its first read of a stale one queues the
    // work on the main run loop. The queued call holds a reference, which keeps this wrapper alive
    // until it has run.
    if (std::this_thread::get_id() != _mainThread) {
        // The main thread takes a new picture for the next read, and from
        // now on one at each change.
        if (!_readElsewhere && _stale && container())
            Platform::RunLoop::main()->perform([self = ObjPtr<GraphContainerWrapper>(this)] { self->snapshot(); });
        // Switches containerDidChange() to eager pictures. Before this is set, a change only marks
        // the picture stale, and the next read on the main thread pays for a new one.
        _readElsewhere = true;
    } else if (_stale || !_snapshot) {
        _snapshot = GraphContainerSnapshot::make(container());
        _stale = false;
    }
    return _snapshot ? _snapshot : GraphContainerSnapshot::empty();
}

// With eager set and other threads reading, the new picture is taken at once. Without eager it is
// only marked, which is enough for the hooks that run ahead of a caller's observer.
void GraphContainerWrapper::containerDidChange(bool eager)
{
    std::lock_guard<std::recursive_mutex> lock(_lock);
    _stale = true;
    if (eager && _readElsewhere)
        snapshot();
}

void GraphContainerWrapper::structureDidChange(ZFoundation::Notification*, void*) { containerDidChange(true); }

void GraphContainerWrapper::contentDidChange(ZFoundation::Notification*, void*)
{
    // The picture holds no contents, only the sets and the sections.
    if (sectioningDidChange())
        containerDidChange(true);
}

// Uses the retained lookup, so that a commit running meanwhile cannot end the wrapper between the
// lookup and addObject(). Vertices the factory has no wrapper for are left out, so the set may be
// smaller than the list.
ObjPtr<Set> GraphContainerWrapper::wrappersOf(const std::vector<ZDatabase::Vertex*>& vertices) const
{
    auto set = ZFoundation::adopt(new Set(vertices.size()));
    if (_wrapperFactory)
        for (ZDatabase::Vertex* vertex : vertices)
            if (ObjPtr<ObjectWrapper> wrapper = _wrapperFactory->retainedWrapperForObject(vertex))
                set->addObject(wrapper.get());
    return set;
}

ObjPtr<Set> GraphContainerWrapper::vertices()
{
    std::lock_guard<std::recursive_mutex> lock(_lock);
    // The local shared pointer keeps the picture alive while its raw vertex pointers are collected
    // and wrapped.
    std::shared_ptr<const GraphContainerSnapshot> picture = snapshot();
    std::vector<ZDatabase::Vertex*> all;
    all.reserve(picture->vertexCount());
    std::unique_ptr<ZDatabase::VertexIterator> walk(picture->graph()->vertexIterator());
    while (walk && walk->next())
        all.push_back(walk->current());
    return wrappersOf(all);
}

ObjPtr<Set> GraphContainerWrapper::edges()
{
    std::lock_guard<std::recursive_mutex> lock(_lock);
    std::shared_ptr<const GraphContainerSnapshot> picture = snapshot();
    auto set = ZFoundation::adopt(new Set(picture->edgeCount()));
    std::unique_ptr<ZDatabase::EdgeIterator> walk(picture->graph()->edgeIterator());
    // Without a factory the loop is not entered and the set stays empty.
    while (_wrapperFactory && walk && walk->next())
        if (ObjPtr<ObjectWrapper> wrapper = _wrapperFactory->retainedWrapperForObject(walk->current()))
            set->addObject(wrapper.get());
    return set;
}

bool GraphContainerWrapper::hasVertexWithIdentifier(int64_t identifier) const
{
    GraphContainer* container = this->container();
    return container && container->vertexWithId(identifier);
}

bool GraphContainerWrapper::hasEdge(const EdgeWrapper* edge) const
{
    GraphContainer* container = this->container();
    return container && edge && edge->edge() && container->containsEdge(edge->edge());
}

void GraphContainerWrapper::addStructureChangeObserver(ZFoundation::Object* observer, Action action)
{
    // The picture is marked stale before the observer can ask for it.
    _structureObservers.add(structureNotification(), observer, action, [this] { containerDidChange(false); });
}

void GraphContainerWrapper::removeStructureChangeObserver(ZFoundation::Object* observer)
{
    _structureObservers.remove(structureNotification(), observer);
}

void GraphContainerWrapper::addContentChangeObserver(ZFoundation::Object* observer, Action action)
{
    // Same condition as in contentDidChange(): a change of contents alone leaves the picture
    // valid.
    _contentObservers.add(contentNotification(), observer, action, [this] {
        if (sectioningDidChange())
            containerDidChange(false);
    });
}

void GraphContainerWrapper::removeContentChangeObserver(ZFoundation::Object* observer)
{
    _contentObservers.remove(contentNotification(), observer);
}

bool GraphContainerWrapper::sectioningDidChange() const
{
    GraphContainer* container = this->container();
    return container && container->sectioningDidChange();
}

bool GraphContainerWrapper::supportsSectioning() const
{
    GraphContainer* container = this->container();
    return container && container->supportsSectioning();
}

// Zero without sectioning support, so titleForSectionAtIndex() then turns down every index.
uint64_t GraphContainerWrapper::sectionsCount() const
{
    GraphContainer* container = this->container();
    return container && container->supportsSectioning() ? container->sectionsCount() : 0;
}

// The bound is the picture's own section list and not sectionsCount(), since the container may
// already have moved on. With 3 sections, index 2 is the last valid one and index 3 gives an empty
// set.
ObjPtr<Set> GraphContainerWrapper::verticesInSection(uint64_t index)
{
    std::lock_guard<std::recursive_mutex> lock(_lock);
    std::shared_ptr<const GraphContainerSnapshot> picture = snapshot();
    if (index >= picture->sections().size())
        return ZFoundation::adopt(new Set());
    return wrappersOf(picture->sections()[index].vertices);
}

std::u16string GraphContainerWrapper::titleForSectionAtIndex(uint64_t index) const
{
    // Also covers a null container, whose count is 0, so the pointer can be used below without a
    // check.
    if (index >= sectionsCount())
        return {};
    GraphContainer* container = this->container();
    ZFoundation::String* title = container->titleForSectionKey(container->sectionKeyAtIndex(index));
    return title ? title->text() : std::u16string();
}

namespace {

// The attribute has the compiler check the arguments against the format: parameter 2 is the format
// and the values start at parameter 3.
void appendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

void appendFormat(std::string& text, const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    // Writes at most 255 characters and the terminator; longer text is cut off.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    text += buffer;
}

} // namespace

std::u16string GraphContainerWrapper::description() const
{
    std::string text = "\n";
    GraphContainer* container = this->container();
    // Runs at least once, so a null container still prints a NULL block with zero counts. Each
    // further round steps inward, from the outermost decorator to the first container that
    // decorates nothing.
    do {
        appendFormat(text, "\n\t%s<%p>", container ? container->className() : "NULL", static_cast<void*>(container));
        if (auto* ux = dynamic_cast<ZDatabase::GraphContainerUXDecorator*>(container))
            text += ux->isLocked() ? " LOCKED" : " UNLOCKED";
        uint64_t vertices = container ? container->vertexCount() : 0;
        uint64_t edges = container ? container->edgeCount() : 0;
        // The casts make the arguments match %llu on platforms where uint64_t is unsigned long.
        appendFormat(text, "\n\t\tVERTICES: %llu\n\t\t   EDGES: %llu", static_cast<unsigned long long>(vertices),
                     static_cast<unsigned long long>(edges));
        if (container && container->supportsSectioning())
            appendFormat(text, "\n\t\tSECTIONS: %llu", static_cast<unsigned long long>(container->sectionsCount()));
        else
            text += "\n\t\tSECTIONS: NONE";
        text += "\n";
        auto* decorator = dynamic_cast<ZDatabase::GraphContainerDecorator*>(container);
        container = decorator ? decorator->decorated() : nullptr;
    } while (container);
    // Widens the text byte by byte, which suits ASCII only, so whatever is appended above has to
    // stay within it.
    return ObjectWrapper::description() + std::u16string(text.begin(), text.end());
}
