/*
 * Serves rows from a vector that the test fills, and answers the sectioning, sorting and scope
 * questions from public fields and a key function. Changes reach observers by two separate routes:
 * change() replaces the rows and posts the container's own notification, while commit() leaves the
 * rows alone and posts the one in the nested Commits object. Set the fields before the call that
 * makes them matter, since sections are computed when rows are set.
 */
#pragma once
// A container over a list of objects set by the test, with optional
// sections by key, sort descriptors, out-of-scope objects and commit
// concerns (through a separate IChangeObserving).

#include "Foundation/Container.h"
#include "Foundation/IChangeObserving.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace QuilloryTest {

using namespace ZFoundation;

class ListContainer : public Container {
public:
    using KeyFunction = std::function<ObjPtr<Object>(Object*)>;

    // Without a key function the container reports no support for sections. A given function must
    // not return null, as the keys are dereferenced when compared.
    explicit ListContainer(KeyFunction sectionKey = {}) : _sectionKey(std::move(sectionKey)) {}

    const FoundationClass* getClass() const override
    {
        static AbstractClass cls("ListContainer", &Container::ownClass());
        return &cls;
    }

    // Replaces the rows and (unless told not to) recomputes the sections;
    // posts nothing.
    void setObjects(const std::vector<Object*>& objects, bool resection = true)
    {
        _rows.clear();
        // Rows made here carry no aux values, so auxValue() gives null for them; use setRecords()
        // to supply some.
        for (Object* o : objects)
            _rows.push_back(ContainerRecord{o, nullptr});
        if (resection)
            updateSections();
    }
    void setRecords(std::vector<ContainerRecord> records)
    {
        _rows = std::move(records);
        updateSections();
    }
    // Replaces the rows and posts the change.
    void change(const std::vector<Object*>& objects, bool contentChanged = false)
    {
        setObjects(objects);
        // Set before posting, because observers may ask for it while they handle the notification.
        // It keeps its value until the next change().
        contentDidChange = contentChanged;
        postChangeNotification();
    }

    uint64_t count() override { return _rows.size(); }
    Object* objectAtIndex(uint64_t index) override { return _rows[index].object.get(); }
    Object* auxValue(uint64_t index, Object* key) override
    {
        auto& aux = _rows[index].auxValues;
        return aux ? aux->objectForKey(key) : nullptr;
    }
    ContainerRecord recordAtIndex(uint64_t index) override { return _rows[index]; }
    bool objectContentDidChange() override { return contentDidChange; }
    bool supportsSectioning() override { return bool(_sectionKey); }
    bool isSameSection(const ContainerRecord& a, const ContainerRecord& b) override
    {
        // A test's own predicate wins over comparing keys, yet the section's key and title still
        // come from the key function.
        if (sameSection)
            return sameSection(a.object.get(), b.object.get());
        auto ka = _sectionKey(a.object.get()), kb = _sectionKey(b.object.get());
        return ka->isEqual(kb.get());
    }
    Object* sectionKeyForRecords(const ContainerRecordVector& records) override
    {
        // The key of the first record stands for the whole section, so records must not be empty.
        // leak() hands the reference to the caller.
        return _sectionKey(records[0].object.get()).leak();
    }
    String* sectionTitleForRecords(const ContainerRecordVector& records) override
    {
        return new String(_sectionKey(records[0].object.get())->description());
    }
    SortDescriptors sortDescriptors() override { return descriptors; }
    bool isRecordOutOfScope(const ContainerRecord& record) override { return outOfScope.count(record.object.get()) > 0; }
    IChangeObserving* changeObserving() override { return observesCommits ? &commits : nullptr; }

    // Tells the change-observing side's observers about a commit.
    void commit(std::map<Object*, int> concerns)
    {
        // Stored before posting so that observers see this commit's values. After commit({{a,
        // 2}}), concernsObject(a) gives 2 and any other object gives 0.
        commits.concerns = std::move(concerns);
        commits.changeNotification()->post();
    }

    struct Commits : IChangeObserving {
        Notification* changeNotification() override { return &notification; }
        int concernsObject(Object* object) override
        {
            auto it = concerns.find(object);
            return it == concerns.end() ? 0 : it->second;
        }
        Notification notification;
        std::map<Object*, int> concerns;
    };

    bool contentDidChange = false;
    bool observesCommits = false;
    std::function<bool(Object*, Object*)> sameSection;
    SortDescriptors descriptors;
    // Matched by address and not kept alive by this set.
    std::set<Object*> outOfScope;
    Commits commits;

private:
    KeyFunction _sectionKey;
    std::vector<ContainerRecord> _rows;
};

} // namespace QuilloryTest
