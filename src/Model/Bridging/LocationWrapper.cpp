/*
 * Reads and writes one location through its handle and builds two views of its tasks, a sectioned
 * container and a graph. The title, coordinate and radius accessors take the lock and work on the
 * location directly, so they need one to be present. The two views are built by the first request
 * that can succeed and then kept, so later calls return the same object.
 */
#include "Model/Bridging/LocationWrapper.h"

#include "Foundation/String.h"
#include "Model/Bridging/ContainerWrapperBuilder.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/GenericGraphContainerSectionedByList.h"
#include "Model/TaskPool.h"
#include "Model/Bridging/WrapperTexts.h"
#include "Model/OwnerTasksContainers.h"
#include "Model/Location.h"

ZF_DEFINE_CLASS(LocationWrapper, ModelObjectWrapper)

using Lock = std::lock_guard<std::recursive_mutex>;

LocationWrapper::LocationWrapper(Location* location, DatabaseWrapper* database)
    : ModelObjectWrapper(location, database)
{
}

// Null when the wrapped object is missing or of another type; tasks() and tasksGraph() check for
// that.
Location* LocationWrapper::location() const { return dynamic_cast<Location*>(object()); }
ZCRDT::CRDTObject* LocationWrapper::crdtObject() const { return location(); }

std::u16string LocationWrapper::title() const
{
    Lock lock(_mutex);
    return WrapperTexts::text(location()->title());
}

// The lock is held only inside title(); the formatting works on the returned copy.
std::u16string LocationWrapper::titleForUI() const { return WrapperTexts::forUI(title(), "UntitledLocation"); }

void LocationWrapper::setTitle(const std::u16string& title)
{
    Lock lock(_mutex);
    location()->setTitle(ZFoundation::adopt(WrapperTexts::newString(title)).get());
}

Coordinate LocationWrapper::coordinate() const
{
    Lock lock(_mutex);
    return {location()->latitude(), location()->longitude()};
}

void LocationWrapper::setCoordinate(Coordinate coordinate)
{
    Lock lock(_mutex);
    location()->setCoordinate(coordinate.latitude, coordinate.longitude);
}

double LocationWrapper::radius() const
{
    Lock lock(_mutex);
    return location()->radius();
}

void LocationWrapper::setRadius(double radius)
{
    Lock lock(_mutex);
    location()->setRadius(radius);
}

TasksContainerWrapper* LocationWrapper::tasks()
{
    // Nothing is kept while the location or its container is missing, so a later call tries again.
    if (!_tasks && location())
        if (auto* container = location()->tasksContainer()) {
            using namespace TaskDecoration;
            _tasks = ContainerWrapperBuilder::wrapperForTaskContainer(container, database()->wrapperFactory(),
                                                                      OverdueTracking | FlatSectioning | UI);
        }
    return _tasks.get();
}

TaskGraphContainerWrapper* LocationWrapper::tasksGraph()
{
    TaskPool* pool = database()->taskPool();
    LocationTasksContainer* tasks = location() ? location()->tasksContainer() : nullptr;
    // Needs both the container and the pool. When the graph cannot be initialised the member stays
    // null, and the next request starts over with a new graph.
    if (!_tasksGraph && tasks && pool) {
        auto graph = ZFoundation::adopt(new GenericGraphContainerSectionedByList());
        // The mask names row moves too, which a graph has not: only the
        // overdue tracking applies.
        if (graph->initWithContainer(tasks, pool))
            _tasksGraph = ContainerWrapperBuilder::wrapperForTaskGraphContainer(
                graph.get(), pool, database()->wrapperFactory(), GraphDecoration::OverdueTracking | 0x20);
    }
    return _tasksGraph.get();
}
