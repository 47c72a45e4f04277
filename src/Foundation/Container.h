#pragma once
// An ordered, optionally sectioned, observable list of model objects.
// Concrete containers supply the rows; decorators wrap a container and
// forward to it. A container posts its change notification after it
// changed; observers read the change-kind queries inside that delivery.

#include "Foundation/ContainerRecord.h"
#include "Foundation/FoundationClass.h"
#include "Foundation/Notification.h"
#include "Foundation/Section.h"
#include "Foundation/SortDescriptor.h"
#include "Foundation/TRange.h"

#include <memory>
#include <vector>

namespace ZFoundation {

class IChangeObserving;

class Container : public Object {
    ZF_CLASS(Container)
public:
    virtual uint64_t count() = 0;
    // Borrowed.
    virtual Object* objectAtIndex(uint64_t index) = 0;
    virtual uint64_t persistentCount() { return count(); }
    virtual Object* auxValue(uint64_t index, Object* key) = 0;
    // The first index holding this very object (identity), or -1.
    virtual int64_t indexOfObject(Object* object);

    // What the change being posted altered. Defaults: everything.
    virtual bool objectCountDidChange() { return true; }
    virtual bool objectContentDidChange() { return true; }
    virtual bool objectOrderDidChange() { return true; }
    virtual bool sectioningDidChange() { return supportsSectioning(); }
    // While a change is posted that kept every other row, with its record,
    // in its order: the positions of the rows that left (ascending, as they
    // stood) and of the rows that came (ascending, as they stand now). A row
    // may leave and come again. False (the default) when the change is not
    // known so.
    virtual bool rowsOfChange(std::vector<uint64_t>& left, std::vector<uint64_t>& came) { return false; }
    // The same number for as long as the rows (the very objects, in their
    // order) stay the same; 0, the default, when the container does not tell.
    virtual uint64_t rowsVersion() { return 0; }

    virtual bool supportsSectioning() { return true; }
    // 1 without sectioning, else the number of sections.
    virtual uint64_t sectionsCount();
    // {0, count} without sectioning, else the section's rows.
    virtual TRange rangeForSectionAtIndex(uint64_t index);
    // Borrowed; null past the last section.
    virtual Section* sectionAtIndex(uint64_t index);

    virtual SortDescriptors sortDescriptors() { return {}; }
    virtual IChangeObserving* changeObserving() { return nullptr; }
    // Both references retained for the caller.
    virtual ContainerRecord recordAtIndex(uint64_t index) = 0;
    // The record's object no longer belongs here (for example it was deleted).
    virtual bool isRecordOutOfScope(const ContainerRecord& record) { return false; }
    virtual bool isSameSection(const ContainerRecord& first, const ContainerRecord& other) { return true; }
    // New Strings / Objects for the rows of one section. Defaults: empty strings.
    virtual String* sectionTitleForRecords(const ContainerRecordVector& records);
    virtual Object* sectionKeyForRecords(const ContainerRecordVector& records);

    // Made on first request. A class that also implements IChangeObserving
    // has a second changeNotification: name the one meant (Container:: or
    // IChangeObserving::).
    Notification* changeNotification();
    bool hasChangeNotification() const { return _changeNotification != nullptr; }
    // Posts the change notification when it has been made.
    void postChangeNotification();
    // Rebuilds the sections from the rows: a new section starts at each row
    // that isSameSection rejects against the first row of the current
    // section. True when the sections changed (count, key, location or length).
    bool updateSections();
    // After the rows at `removed` (ascending positions, as they stood) left
    // and the rows were otherwise kept in place, each with its section:
    // every section loses those rows and moves up by the ones before it, a
    // section left empty goes. False, the sections as they were, when two
    // sections that come to meet are one by isSameSection (updateSections
    // is then needed).
    bool removeRowsFromSections(const std::vector<uint64_t>& removed);
    // What updateSections gives, after the rows at `left` (ascending, as
    // they stood) left and those at `came` (ascending, as they stand now)
    // came, every other row kept in order with its section: isSameSection is
    // read only beside those rows, a section holding a kept row takes the
    // key and title of that row's section, one of rows that came alone has
    // them made. Needs isSameSection to be an equivalence and a section's key
    // and title to follow from it; positions that do not fit the sections
    // rebuild them from every row.
    bool updateSectionsAfterChange(const std::vector<uint64_t>& left, const std::vector<uint64_t>& came);
    // After rows moved, none coming or leaving, the others keeping their
    // order: whether each moved row (from[i] as the rows stood, to[i] now)
    // stays within the section it was in, so that every section still holds
    // the same rows. False without sections.
    bool rowsStayInTheirSections(const std::vector<uint64_t>& from, const std::vector<uint64_t>& to) const;

protected:
    Container() = default;
    void free() override;
    // Releases every section (rows dropped until the next load).
    void removeAllSections() { _sections.removeAll(); }

private:
    // The section holding the row, or the count of sections past them.
    uint64_t sectionIndexOfRow(uint64_t row) const;
    // Takes `fresh` as the sections; true when they differ from the ones held.
    bool replaceSections(const VectorTObject<Section>& fresh);

    std::unique_ptr<Notification> _changeNotification;
    VectorTObject<Section> _sections;
};

} // namespace ZFoundation
