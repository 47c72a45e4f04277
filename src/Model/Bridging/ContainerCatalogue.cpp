// The masks name the decorators each view needs (ContainerWrapperBuilder):
// lists that show sections to the user get header rows and row moves, the
// ones the user works in hold their rows steady, and the ones with a
// completion switch get the completion filter.

#include "Model/Bridging/ContainerCatalogue.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Foundation/ContainerUIDecorator.h"
#include "Model/ActiveLocationsContainer.h"
#include "Model/ActualTasksContainer.h"
#include "Model/AllTasksContainer.h"
#include "Model/AnytimeTasksContainer.h"
#include "Model/Bridging/ContainerWrapperBuilder.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/SearchResultsContainerWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/CircleTasksContainer.h"
#include "Model/CompleteTasksContainer.h"
#include "Model/DataManager.h"
#include "Model/DelegatedTasksContainer.h"
#include "Model/EntityContainers.h"
#include "Model/LocationManager.h"
#include "Model/OverdueTasksContainer.h"
#include "Model/SearchResultsContainer.h"
#include "Graph/Edge.h"
#include "Model/Tag.h"
#include "Model/Task.h"
#include "Model/TaskPool.h"
#include "Model/TaggedTasksContainer.h"
#include "Model/TodayTasksContainer.h"
#include "Model/UpcomingTasksContainer.h"

using namespace TaskDecoration;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// A new model container of class C, initialised by `init`, or null.
template <class C, class Init>
ObjPtr<ZFoundation::Container> made(Init init)
{
    // The initialiser's result serves only as a yes or no. When it is null, the empty pointer is
    // returned and the new container is released with the local.
    auto container = adopt(new C());
    return init(container.get()) ? ObjPtr<ZFoundation::Container>(container) : ObjPtr<ZFoundation::Container>();
}

} // namespace

ContainerCatalogue::ContainerCatalogue(DatabaseWrapper* database, DataManager* dataManager)
    : _database(database), _dataManager(dataManager)
{
}

// Defined here because the header only forward-declares the wrapper classes, and releasing the
// kept slots needs their full definitions.
ContainerCatalogue::~ContainerCatalogue() = default;

// Fills the slot on the first successful request and returns its content from then on, so the mask
// has an effect only on the call that builds the wrapper. A failed make leaves the slot empty: the
// caller gets null and the next request tries again.
template <class Make>
TasksContainerWrapper* ContainerCatalogue::kept(ObjPtr<TasksContainerWrapper>& slot, uint32_t mask, Make make)
{
    // make runs only behind this check, which is why the lambdas passed in use _dataManager
    // without testing it.
    if (!slot && _dataManager)
        if (ObjPtr<ZFoundation::Container> container = make())
            slot = ContainerWrapperBuilder::wrapperForTaskContainer(container.get(), _database->wrapperFactory(), mask);
    return slot.get();
}

TasksContainerWrapper* ContainerCatalogue::containerAllTasks()
{
    // The one task mask here without FlatSectioning, so this list gets no header rows.
    return kept(_allTasks, OverdueTracking | Completion | UI, [this] {
        return made<AllTasksContainer>([this](auto* c) { return c->initWithTaskPool(_dataManager->taskPool()); });
    });
}

TasksContainerWrapper* ContainerCatalogue::containerDelegatedTasks()
{
    // Has the completion filter but, unlike all tasks and anytime, no overdue tracking.
    return kept(_delegatedTasks, Completion | UX | FlatSectioning | UI, [this] {
        return made<DelegatedTasksContainer>(
            [this](auto* c) { return c->initWithTaskPool(_dataManager->taskPool()); });
    });
}

TasksContainerWrapper* ContainerCatalogue::containerActualTasks()
{
    // The one mask that asks for IdleUX in place of UX.
    return kept(_actualTasks, IdleUX | FlatSectioning | UI, [this] {
        return made<ActualTasksContainer>([this](auto* c) {
            // The location manager may be missing; null then goes in as the second argument, and
            // the container's initialiser decides whether it can work without active locations.
            LocationManager* locations = _dataManager->locationManager();
            return c->initWithTaskPool(_dataManager->taskPool(),
                                       locations ? locations->activeLocationsContainer() : nullptr);
        });
    });
}

TasksContainerWrapper* ContainerCatalogue::containerDueSoon()
{
    // Built over UpcomingTasksContainer despite the differing name. Without the Completion bit the
    // list gets no completion filter.
    return kept(_dueSoon, UX | FlatSectioning | UI, [this] {
        return made<UpcomingTasksContainer>(
            [this](auto* c) { return c->initWithTaskPool(_dataManager->taskPool()); });
    });
}

TasksContainerWrapper* ContainerCatalogue::containerDueToday()
{
    // The same mask as for the delegated tasks; the two lists differ only in their model
    // container.
    return kept(_dueToday, Completion | UX | FlatSectioning | UI, [this] {
        return made<TodayTasksContainer>([this](auto* c) { return c->initWithTaskPool(_dataManager->taskPool()); });
    });
}

TasksContainerWrapper* ContainerCatalogue::containerAnytime()
{
    // Carries the same five decorators as a per-tag list, so a change of mask here probably
    // concerns containerForTag as well.
    return kept(_anytime, OverdueTracking | Completion | UX | FlatSectioning | UI, [this] {
        return made<AnytimeTasksContainer>(
            [this](auto* c) { return c->initWithTaskPool(_dataManager->taskPool()); });
    });
}

TasksContainerWrapper* ContainerCatalogue::containerCompleteTasks()
{
    return kept(_completeTasks, UX | FlatSectioning | UI, [this] {
        return made<CompleteTasksContainer>(
            [this](auto* c) { return c->initWithTaskPool(_dataManager->taskPool()); });
    });
}

TasksContainerWrapper* ContainerCatalogue::containerCircleTasks()
{
    // The one mask that has OverdueTracking without Completion.
    return kept(_circleTasks, OverdueTracking | UX | FlatSectioning | UI, [this] {
        return made<CircleTasksContainer>(
            [this](auto* c) { return c->initWithTaskPool(_dataManager->taskPool()); });
    });
}

TasksContainerWrapper* ContainerCatalogue::containerOverdueTasks()
{
    return kept(_overdueTasks, UX | FlatSectioning | UI, [this] {
        return made<OverdueTasksContainer>(
            [this](auto* c) { return c->initWithTaskPool(_dataManager->taskPool()); });
    });
}

// No slot is involved: the caller owns the result, and two calls for one tag give two separate
// decorator stacks, so locking or filtering one leaves the other alone.
ObjPtr<TasksContainerWrapper> ContainerCatalogue::containerForTag(TagWrapper* tag)
{
    if (!tag || !tag->tag())
        return {};
    // The lambda runs before made returns, so capturing the bare tag pointer does not outlive the
    // call.
    ObjPtr<ZFoundation::Container> tagged =
        made<TaggedTasksContainer>([tag](auto* c) { return c->initWithTag(tag->tag()); });
    if (!tagged)
        return {};
    return ContainerWrapperBuilder::wrapperForTaskContainer(tagged.get(), _database->wrapperFactory(),
                                                            OverdueTracking | Completion | UX | FlatSectioning | UI);
}

SearchResultsContainerWrapper* ContainerCatalogue::searchResultsContainer()
{
    // Written out instead of going through kept, because the slot holds another wrapper type and
    // the stack is a single UI decorator with no mask. As in kept, a failed initialisation leaves
    // the slot empty for another try.
    if (!_searchResults && _dataManager) {
        ObjPtr<ZFoundation::Container> results = made<SearchResultsContainer>(
            [this](auto* c) { return c->initWithDatabase(_dataManager->database()); });
        if (results) {
            auto ui = adopt<ZFoundation::Container>(new ZFoundation::ContainerUIDecorator(results.get()));
            _searchResults = adopt(new SearchResultsContainerWrapper(ui.get(), _database->wrapperFactory()));
        }
    }
    return _searchResults.get();
}

// Callers look the container up on each call, but it is used only while the slot is empty; if the
// data manager later returned a different one, the wrapper would still show the first.
ContainerWrapper* ContainerCatalogue::keptPlain(ObjPtr<ContainerWrapper>& slot, ZFoundation::Container* container,
                                                bool decorated)
{
    if (!slot && container) {
        // The container is borrowed from its manager, so it is held by an ordinary reference; the
        // new decorator below is adopted, since its first reference belongs to this function.
        ObjPtr<ZFoundation::Container> top(container);
        if (decorated)
            top = adopt<ZFoundation::Container>(new ZFoundation::ContainerUIDecorator(container));
        slot = adopt(new ContainerWrapper(top.get(), _database->wrapperFactory()));
    }
    return slot.get();
}

ContainerWrapper* ContainerCatalogue::containerTags()
{
    // No UI decorator is added, so unless the model container brings its own, deliveredChange has
    // no row permutation to report and answers a change of count or order with a reload.
    return keptPlain(_tags, _dataManager ? _dataManager->tagsContainer() : nullptr, false);
}

ContainerWrapper* ContainerCatalogue::containerDelegates()
{
    // The added UI decorator is where the wrapper's deliveredChange looks for rows to insert,
    // remove and move.
    return keptPlain(_delegates, _dataManager ? _dataManager->delegatesContainer() : nullptr, true);
}

ContainerWrapper* ContainerCatalogue::containerLocations()
{
    return keptPlain(_locations, _dataManager ? _dataManager->locationsContainer() : nullptr, true);
}

ContainerWrapper* ContainerCatalogue::containerActiveLocations()
{
    // Either step can be null, the data manager or its location manager; both end as a null
    // container, which leaves the slot empty.
    LocationManager* locations = _dataManager ? _dataManager->locationManager() : nullptr;
    return keptPlain(_activeLocations, locations ? locations->activeLocationsContainer() : nullptr, false);
}

ListsContainerWrapper* ContainerCatalogue::containerLists()
{
    // This wrapper is given the database wrapper itself, where the others take its factory.
    if (!_lists && _dataManager && _dataManager->listsContainer())
        _lists = adopt(new ListsContainerWrapper(_dataManager->listsContainer(), _database));
    return _lists.get();
}
