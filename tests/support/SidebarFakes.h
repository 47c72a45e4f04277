/*
 * Lets a test play the containers behind a sidebar. The test sets the public fields, which the
 * overrides report back, and then calls postChange on the fake's observers, since setting a field
 * tells nobody. Fakes that share one log show the order of calls across containers.
 */
#pragma once
// Container wrappers for sidebar tests: counts set by the test, the change
// observers they were given, and every lock, unlock and mode call written
// to a shared log as "<name>.<call>".

#include "Model/Bridging/StubTaskGraphContainerWrapper.h"
#include "Model/Bridging/StubTasksContainerWrapper.h"

#include <string>
#include <vector>

namespace SidebarTest {

using CallLog = std::vector<std::string>;

// The observers a fake was given; postChange runs their actions.
struct FakeObservers {
    struct Record {
        ZFoundation::Object* observer = nullptr;
        ObserverProxyTable::Action action = nullptr;
    };
    std::vector<Record> records;
    int removed = 0;

    // Adding an observer twice gives two records, and so two calls per change.
    void add(ZFoundation::Object* observer, ObserverProxyTable::Action action) { records.push_back({observer, action}); }
    void remove(ZFoundation::Object* observer)
    {
        // Drops all records of the observer. The counter goes up even when none matched, so it
        // counts calls and not records.
        std::erase_if(records, [&](const Record& r) { return r.observer == observer; });
        ++removed;
    }
    void postChange()
    {
        // Walks a copy, so that an action may add or remove observers while it runs.
        for (Record r : std::vector<Record>(records))
            r.action(r.observer);
    }
    size_t size() const { return records.size(); }
    bool empty() const { return records.empty(); }
};

// Writes "<name>.<call>" to the log, when there is one.
struct FakeCallNotes {
    std::string name;
    CallLog* log = nullptr;
    void operator()(const std::string& call) const
    {
        if (log)
            log->push_back(name + "." + call);
    }
};

// Each decorator family is present unless switched off.
class FakeTasksContainer : public StubTasksContainerWrapper {
public:
    // The name is copied into _name first and then moved into note. This relies on _name being
    // declared before note, as members are initialised in that order.
    FakeTasksContainer(std::string name, CallLog* log) : _name(name), note{std::move(name), log} {}

    // Independent of `empty`, which alone decides whether objectsCount is 0 or 1.
    uint64_t persistentCount = 0;
    bool empty = true;
    // Switching one off makes the matching interface getter return null.
    bool hasCompletion = true, hasUX = true, hasUI = true;
    FakeObservers observers;

    bool isEqual(const ZFoundation::Object* other) const override
    {
        // Equal means the same fake type and the same name, so two separate fakes can stand for
        // one container. The hash uses the name too, to agree with this.
        auto* fake = dynamic_cast<const FakeTasksContainer*>(other);
        return fake && fake->_name == _name;
    }
    uint64_t hash() const override { return std::hash<std::string>()(_name); }
    uint64_t objectsCount() const override { return empty ? 0 : 1; }
    uint64_t persistentObjectsCount() const override { return persistentCount; }
    bool isEmpty() const override { return empty; }
    void addChangeObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action) override
    {
        observers.add(observer, action);
    }
    void removeChangeObserver(ZFoundation::Object* observer) override
    {
        observers.remove(observer);
    }
    GraphContainerWrapperCompletion* interfaceCompletion() override { return hasCompletion ? this : nullptr; }
    ContainerUIWrapper* interfaceUI() override { return hasUI ? this : nullptr; }
    ContainerUXWrapper* interfaceUX() override { return hasUX ? this : nullptr; }
    // The mode becomes part of the entry: mode 2 on a fake named "today" logs "today.setMode2".
    void setMode(int64_t mode) override { note("setMode" + std::to_string(mode)); }
    void lock() override { note("lock"); }
    void unlock() override { note("unlock"); }
    void lockUI() override { note("lockUI"); }
    void unlockUI() override { note("unlockUI"); }
    void lockUX() override { note("lockUX"); }
    void unlockUX() override { note("unlockUX"); }

private:
    std::string _name;
    FakeCallNotes note;
};

// The graph counterpart: it takes structure observers and has no switch for a UI decorator. A
// tasks fake of the same name is not equal to it.
class FakeGraphContainer : public StubTaskGraphContainerWrapper {
public:
    FakeGraphContainer(std::string name, CallLog* log) : _name(name), note{std::move(name), log} {}

    bool empty = true;
    bool hasCompletion = true, hasUX = true;
    FakeObservers observers;

    bool isEqual(const ZFoundation::Object* other) const override
    {
        auto* fake = dynamic_cast<const FakeGraphContainer*>(other);
        return fake && fake->_name == _name;
    }
    uint64_t hash() const override { return std::hash<std::string>()(_name); }
    bool isEmpty() const override { return empty; }
    void addStructureChangeObserver(ZFoundation::Object* observer, Action action) override
    {
        observers.add(observer, action);
    }
    void removeStructureChangeObserver(ZFoundation::Object* observer) override
    {
        observers.remove(observer);
    }
    GraphContainerWrapperCompletion* interfaceCompletion() override { return hasCompletion ? this : nullptr; }
    GraphContainerWrapperUX* interfaceUX() override { return hasUX ? this : nullptr; }
    void setMode(int64_t mode) override { note("setMode" + std::to_string(mode)); }
    void lock() override { note("lock"); }
    void unlock() override { note("unlock"); }

private:
    std::string _name;
    FakeCallNotes note;
};

} // namespace SidebarTest
