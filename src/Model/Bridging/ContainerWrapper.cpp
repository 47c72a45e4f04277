// Every query tolerates a wrapper without a container (the stub kinds), so
// the table views never meet a null stack. Row wrappers come from the
// factory's cache; a section header's wrapper is made for the caller.

#include "Model/Bridging/ContainerWrapper.h"

#include "Database/DBObject.h"
#include "Foundation/Container.h"
#include "Foundation/ContainerDecorator.h"
#include "Foundation/ContainerFlatSectioningDecorator.h"
#include "Foundation/ContainerUIDecorator.h"
#include "Foundation/ContainerUXDecorator.h"
#include "Foundation/FilteringDecorator.h"
#include "Foundation/Section.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "Model/Bridging/RowWrappers.h"
#include "Model/Bridging/WrapperFactory.h"

#include <algorithm>
#include <cstdio>

ZF_DEFINE_CLASS(ContainerWrapper, ObjectWrapper)

using ZFoundation::adopt;
using ZFoundation::Container;
using ZFoundation::ObjPtr;

ContainerWrapper::ContainerWrapper(Container* container, WrapperFactory* factory)
    : ObjectWrapper(container), _wrapperFactory(factory)
{
}

// Drops the subscriptions at both ends of the stack: ordinary observers sit on the outermost
// container, persistent ones on the root. The Container:: qualifier picks the base class's
// notification whatever a subclass overrides, and matches the form used when adding and removing.
ContainerWrapper::~ContainerWrapper()
{
    if (Container* outer = container())
        _observers.removeAll(outer->Container::changeNotification());
    if (Container* root = rootContainer())
        _persistentObservers.removeAll(root->Container::changeNotification());
}

// Null both for a wrapper without an object and for one whose object is not a container.
Container* ContainerWrapper::container() const { return dynamic_cast<Container*>(object()); }

Container* ContainerWrapper::rootContainer() const
{
    Container* c = container();
    // Peels off one decorator per turn until something that is not a decorator is left. A
    // decorator over nothing ends the loop with null, since the cast of null fails.
    while (auto* decorator = dynamic_cast<ZFoundation::ContainerDecorator*>(c))
        c = decorator->decorated();
    return c;
}

uint64_t ContainerWrapper::objectsCount() const { return container() ? container()->count() : 0; }

uint64_t ContainerWrapper::persistentObjectsCount() const { return container() ? container()->persistentCount() : 0; }

ObjPtr<ObjectWrapper> ContainerWrapper::objectAtIndex(uint64_t index) const
{
    Container* c = container();
    // The bound is the outermost container's count, so an index refers to rows as the decorators
    // show them, header rows included.
    if (!c || !_wrapperFactory || index >= c->count())
        return {};
    return _wrapperFactory->retainedWrapperForObject(c->objectAtIndex(index));
}

ObjPtr<ObjectWrapper> ContainerWrapper::objectAtIndexPath(IndexPath path) const
{
    auto [location, length] = rangeForSectionAtIndex(path.section);
    // Tested before the addition, as NotFound plus an item would give a meaningless row. With a
    // section at location 10 and length 4, item 3 is row 13 and item 4 gives an empty result.
    if (location == NotFound || path.item >= length)
        return {};
    return objectAtIndex(location + path.item);
}

uint64_t ContainerWrapper::indexOfObject(const ObjectWrapper* wrapper) const
{
    Container* c = container();
    if (!c || !wrapper)
        return NotFound;
    ZFoundation::Object* object = wrapper->object();
    // For a row wrapper the database object is what gets looked up, even if it is null, in which
    // case the answer is NotFound.
    if (auto* row = dynamic_cast<const DBObjectWrapper*>(wrapper))
        object = row->dbObject();
    if (!object)
        return NotFound;
    int64_t index = c->indexOfObject(object);
    // The container reports absence with a negative index, which has to become NotFound before the
    // conversion to unsigned.
    return index < 0 ? NotFound : uint64_t(index);
}

bool ContainerWrapper::supportsSectioning() const { return container() && container()->supportsSectioning(); }

uint64_t ContainerWrapper::sectionsCount() const { return container() ? container()->sectionsCount() : 0; }

std::pair<uint64_t, uint64_t> ContainerWrapper::rangeForSectionAtIndex(uint64_t section) const
{
    if (!container() || section >= sectionsCount())
        return {NotFound, 0};
    ZFoundation::TRange range = container()->rangeForSectionAtIndex(section);
    return {range.location, range.length};
}

std::u16string ContainerWrapper::titleForSectionAtIndex(uint64_t section) const
{
    ZFoundation::Section* s = container() ? container()->sectionAtIndex(section) : nullptr;
    return s && s->title() ? s->title()->text() : std::u16string();
}

IndexPath ContainerWrapper::indexPathAtIndex(uint64_t index) const
{
    uint64_t sections = sectionsCount();
    // Walks the sections until one holds the row. With ranges of 3 rows at 0 and 2 rows at 3, row
    // 4 fails the first, as 4 is not below 3, and becomes item 1 of section 1. The lower bound is
    // tested first so that the unsigned subtraction cannot wrap; an empty section matches no row.
    for (uint64_t section = 0; section < sections; ++section) {
        auto [location, length] = rangeForSectionAtIndex(section);
        if (location != NotFound && index >= location && index - location < length)
            return {index - location, section};
    }
    return {NotFound, NotFound};
}

bool ContainerWrapper::boolForAuxKey(const char* key, uint64_t index) const
{
    Container* c = container();
    if (!c || !key || index >= c->count())
        return false;
    auto keyString = adopt(ZFoundation::String::fromUTF8(key));
    // A missing value or one of another class reads as false, so false does not tell whether the
    // key is known.
    auto* value = dynamic_cast<ZFoundation::Value*>(c->auxValue(index, keyString.get()));
    return value && value->boolValue();
}

void ContainerWrapper::addChangeObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action)
{
    // Subscribes to the outermost container, so the observer hears changes as the decorators pass
    // them on. Without a container nothing is registered.
    if (Container* c = container())
        _observers.add(c->Container::changeNotification(), observer, action);
}

void ContainerWrapper::removeChangeObserver(ZFoundation::Object* observer)
{
    if (Container* c = container())
        _observers.remove(c->Container::changeNotification(), observer);
}

bool ContainerWrapper::objectCountDidChange() const { return container() && container()->objectCountDidChange(); }
bool ContainerWrapper::objectContentDidChange() const { return container() && container()->objectContentDidChange(); }
bool ContainerWrapper::objectOrderDidChange() const { return container() && container()->objectOrderDidChange(); }

// Describes a change in the most precise form the stack can give: row lists from the UI
// decorator's permutation if there is one, otherwise a full reload when the count or order
// changed.
ContainerChange ContainerWrapper::deliveredChange()
{
    ContainerChange change;
    Container* c = container();
    if (!c)
        return change;
    auto* ui = decoratorUI();
    if (const ZFoundation::PermutationInstructions* rows = ui ? ui->permutationInstructions() : nullptr) {
        change.removed = rows->sortedRowsToRemove();
        change.inserted = rows->sortedRowsToInsert();
        for (const ZFoundation::PermutationMove& move : rows->rowsToMove)
            change.moved.push_back({move.from, move.to});
    } else if (c->objectCountDidChange() || c->objectOrderDidChange()) {
        // A reload covers updated rows too, so the method returns without asking for them.
        change.reload = true;
        return change;
    }
    // Also reached after a permutation, so a change that both moves and edits rows reports both.
    updatedRowsOfDeliveredChange(change);
    return change;
}

void ContainerWrapper::updatedRowsOfDeliveredChange(ContainerChange& change)
{
    // The content flag carries no row numbers, so the whole list is marked as updated.
    if (container() && container()->objectContentDidChange())
        change.everyRowUpdated = true;
}

void ContainerWrapper::addPersistentChangeObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action)
{
    // Subscribes below all decorators, so what they hold back or filter out does not affect this
    // notification. It pairs with persistentObjectCountDidChange, which reads the same root.
    if (Container* root = rootContainer())
        _persistentObservers.add(root->Container::changeNotification(), observer, action);
}

void ContainerWrapper::removePersistentChangeObserver(ZFoundation::Object* observer)
{
    if (Container* root = rootContainer())
        _persistentObservers.remove(root->Container::changeNotification(), observer);
}

bool ContainerWrapper::persistentObjectCountDidChange() const
{
    return rootContainer() && rootContainer()->objectCountDidChange();
}

ZFoundation::ContainerUIDecorator* ContainerWrapper::decoratorUI() const
{
    return findInStack<ZFoundation::ContainerUIDecorator>();
}
ZFoundation::ContainerUXDecorator* ContainerWrapper::decoratorUX() const
{
    return findInStack<ZFoundation::ContainerUXDecorator>();
}
ZFoundation::ContainerFlatSectioningDecorator* ContainerWrapper::decoratorFlat() const
{
    // The search result is kept for as long as the outermost object stays the same, which spares
    // the header queries a walk down the stack for each row. A search that found nothing is
    // remembered too. A decorator inserted beneath an unchanged top would go unnoticed.
    ZFoundation::Object* top = object();
    if (!top || top != _flatFoundFor) {
        _flat = findInStack<ZFoundation::ContainerFlatSectioningDecorator>();
        _flatFoundFor = top;
    }
    return _flat;
}
ZFoundation::FilteringDecorator* ContainerWrapper::decoratorFiltering() const
{
    return findInStack<ZFoundation::FilteringDecorator>();
}

// The wrapper implements these interfaces itself; a null result tells the caller that the stack
// lacks the matching decorator.
ContainerUIWrapper* ContainerWrapper::interfaceUI() { return decoratorUI() ? this : nullptr; }
ContainerUXWrapper* ContainerWrapper::interfaceUX() { return decoratorUX() ? this : nullptr; }
ContainerFlatSectioningWrapper* ContainerWrapper::interfaceFlat() { return decoratorFlat() ? this : nullptr; }
FilteringWrapper* ContainerWrapper::interfaceFiltering() { return decoratorFiltering() ? this : nullptr; }

void ContainerWrapper::lockUI()
{
    // Without the decorator, locking and unlocking do nothing, so callers need not ask for the
    // interface first.
    if (auto* d = decoratorUI())
        d->lockUI();
}

void ContainerWrapper::unlockUI()
{
    if (auto* d = decoratorUI())
        d->unlockUI();
}

std::optional<std::vector<uint64_t>> ContainerWrapper::rowsToRemove() const
{
    auto* d = decoratorUI();
    // No value means that no permutation is known, which differs from an empty list: there a
    // permutation exists but removes no rows. The two methods below keep the same distinction.
    if (!d || !d->permutationInstructions())
        return std::nullopt;
    return d->permutationInstructions()->sortedRowsToRemove();
}

std::optional<std::vector<uint64_t>> ContainerWrapper::rowsToInsert() const
{
    auto* d = decoratorUI();
    if (!d || !d->permutationInstructions())
        return std::nullopt;
    return d->permutationInstructions()->sortedRowsToInsert();
}

std::optional<std::vector<RowMove>> ContainerWrapper::rowsToMove() const
{
    auto* d = decoratorUI();
    if (!d || !d->permutationInstructions())
        return std::nullopt;
    std::vector<RowMove> moves;
    for (const ZFoundation::PermutationMove& move : d->permutationInstructions()->rowsToMove)
        moves.push_back({move.from, move.to});
    return moves;
}

void ContainerWrapper::lockUX()
{
    if (auto* d = decoratorUX())
        d->lockUX();
}

void ContainerWrapper::unlockUX()
{
    if (auto* d = decoratorUX())
        d->unlockUX();
}

bool ContainerWrapper::isLockedUX() const
{
    auto* d = decoratorUX();
    // False covers both an unlocked decorator and a stack without one.
    return d && d->isLockedUX();
}

bool ContainerWrapper::isSectionHeaderRowAtIndex(uint64_t row) const
{
    auto* d = decoratorFlat();
    // The row is checked against the flat decorator's own count, since that is the object asked
    // next, and a decorator above it may report another count.
    return d && row < d->count() && d->isSectionHeaderRow(row);
}

std::u16string ContainerWrapper::sectionTitleForRowAtIndex(uint64_t row) const
{
    // This check also guarantees that decoratorFlat is not null below. The fixed text marks a row
    // that is no header, while a header without a title gives empty text.
    if (!isSectionHeaderRowAtIndex(row))
        return u"UNDEFINED";
    ZFoundation::String* title = decoratorFlat()->sectionTitleForRow(row);
    return title ? title->text() : std::u16string();
}

int64_t ContainerWrapper::numberOfObjectsInSectionForRowAtIndex(uint64_t row) const
{
    // -1 stands for a row that is no header, which keeps 0 free as a real count.
    if (!isSectionHeaderRowAtIndex(row))
        return -1;
    return decoratorFlat()->numberOfObjectsInSectionForRow(row);
}

std::vector<uint64_t> ContainerWrapper::sectionHeaderIndexes() const
{
    std::vector<uint64_t> headers;
    // Scans every row once, so the indexes come out in ascending order.
    if (auto* d = decoratorFlat())
        for (uint64_t row = 0, n = d->count(); row < n; ++row)
            if (d->isSectionHeaderRow(row))
                headers.push_back(row);
    return headers;
}

std::optional<std::u16string> ContainerWrapper::query() const
{
    auto* d = decoratorFiltering();
    if (!d || !d->query())
        return std::nullopt;
    return d->query()->text();
}

void ContainerWrapper::setQuery(const std::optional<std::u16string>& query)
{
    auto* d = decoratorFiltering();
    if (!d)
        return;
    // No value clears the filter's query with null, whereas an empty text is passed on as a query.
    if (!query) {
        d->setQuery(nullptr);
        return;
    }
    d->setQuery(adopt(new ZFoundation::String(*query)).get());
}

namespace {

void append(std::u16string& text, const char* ascii)
{
    // Going through unsigned char stops sign extension: where char is signed, byte 0xE9 would
    // otherwise become 0xFFE9 instead of 0x00E9.
    for (const char* c = ascii; *c; ++c)
        text += char16_t(static_cast<unsigned char>(*c));
}

} // namespace

std::u16string ContainerWrapper::description() const
{
    std::u16string text = ObjectWrapper::description() + u"\n";
    char line[256];
    // Prints one block per level from the outermost decorator to the root, so differing counts
    // show which level adds or hides rows.
    for (Container* c = container(); c;) {
        // snprintf cuts a line at 255 characters, so a very long class name is shortened and
        // cannot overrun the buffer.
        std::snprintf(line, sizeof line, "\n\t%s<%p>", c->className() ? c->className() : "NULL", static_cast<void*>(c));
        append(text, line);
        if (auto* ux = dynamic_cast<ZFoundation::ContainerUXDecorator*>(c))
            append(text, ux->isLockedUX() ? " LOCKED" : " UNLOCKED");
        std::snprintf(line, sizeof line, "\n\t\tOBJECTS: %llu", static_cast<unsigned long long>(c->count()));
        append(text, line);
        if (c->supportsSectioning())
            std::snprintf(line, sizeof line, "\n\t\tSECTIONS: %llu",
                          static_cast<unsigned long long>(c->sectionsCount()));
        else
            std::snprintf(line, sizeof line, "\n\t\tSECTIONS: NONE");
        append(text, line);
        append(text, "\n");
        auto* decorator = dynamic_cast<ZFoundation::ContainerDecorator*>(c);
        // The root is not a decorator, so null ends the loop after its block is written.
        c = decorator ? decorator->decorated() : nullptr;
    }
    return text;
}
