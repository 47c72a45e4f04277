#include "Foundation/Container.h"

namespace ZFoundation {

ZF_DEFINE_ABSTRACT_ROOT_CLASS(Container)

int64_t Container::indexOfObject(Object* object)
{
    uint64_t n = count();
    for (uint64_t i = 0; i < n; ++i)
        if (objectAtIndex(i) == object)
            return static_cast<int64_t>(i);
    return -1;
}

uint64_t Container::sectionsCount() { return supportsSectioning() ? _sections.count() : 1; }

TRange Container::rangeForSectionAtIndex(uint64_t index)
{
    if (!supportsSectioning())
        return TRange{0, count()};
    Section* section = sectionAtIndex(index);
    return section ? TRange{section->location(), section->length()} : TRange{};
}

Section* Container::sectionAtIndex(uint64_t index)
{
    return index < _sections.count() ? _sections[index] : nullptr;
}

String* Container::sectionTitleForRecords(const ContainerRecordVector&) { return new String(); }

Object* Container::sectionKeyForRecords(const ContainerRecordVector&) { return new String(); }

Notification* Container::changeNotification()
{
    if (!_changeNotification)
        _changeNotification = std::make_unique<Notification>();
    return _changeNotification.get();
}

void Container::postChangeNotification()
{
    if (_changeNotification)
        _changeNotification->post();
}

bool Container::updateSections()
{
    if (!supportsSectioning())
        return false;

    VectorTObject<Section> fresh;
    // Each record is made once: a section's key and title are read from the
    // records the scan made for it.
    ContainerRecordVector records;
    uint64_t start = 0;
    auto appendSection = [&] {
        auto key = adopt(sectionKeyForRecords(records));
        auto title = adopt(sectionTitleForRecords(records));
        fresh.append(adopt(new Section(start, records.count(), key.get(), title.get())).get());
    };

    uint64_t n = count();
    if (n > 0) {
        records.append(recordAtIndex(0));
        for (uint64_t i = 1; i < n; ++i) {
            ContainerRecord record = recordAtIndex(i);
            if (!isSameSection(records.at(0), record)) {
                appendSection();
                records.removeAll();
                start = i;
            }
            records.append(record);
        }
        appendSection();
    }

    bool changed = fresh.count() != _sections.count();
    for (uint64_t i = 0; !changed && i < fresh.count(); ++i) {
        Section* a = fresh[i];
        Section* b = _sections[i];
        changed = !a->isEqual(b) || a->location() != b->location() || a->length() != b->length();
    }
    _sections.assign(fresh);
    return changed;
}

bool Container::removeRowsFromSections(const std::vector<uint64_t>& removed)
{
    VectorTObject<Section> kept;
    size_t next = 0; // into removed
    bool dropped = false;
    std::vector<uint64_t> meetings; // kept sections that follow a dropped one
    for (uint64_t i = 0; i < _sections.count(); ++i) {
        Section* section = _sections[i];
        uint64_t before = next;
        while (next < removed.size() && removed[next] < section->location() + section->length())
            ++next;
        uint64_t length = section->length() - (next - before);
        if (length == 0) {
            dropped = true;
            continue;
        }
        if (dropped && kept.count() > 0)
            meetings.push_back(kept.count());
        dropped = false;
        kept.append(adopt(new Section(section->location() - before, length, section->key(), section->title())).get());
    }
    for (uint64_t at : meetings)
        if (isSameSection(recordAtIndex(kept[at - 1]->location()), recordAtIndex(kept[at]->location())))
            return false;
    _sections.assign(kept);
    return true;
}

bool Container::rowsStayInTheirSections(const std::vector<uint64_t>& from, const std::vector<uint64_t>& to) const
{
    if (_sections.count() == 0 || from.size() != to.size())
        return false;
    auto sectionOf = [this](uint64_t row) -> int64_t {
        uint64_t low = 0, high = _sections.count();
        while (low < high) {
            uint64_t mid = (low + high) / 2;
            if (_sections[mid]->location() + _sections[mid]->length() <= row)
                low = mid + 1;
            else
                high = mid;
        }
        return low < _sections.count() && _sections[low]->location() <= row ? static_cast<int64_t>(low) : -1;
    };
    for (size_t i = 0; i < from.size(); ++i) {
        int64_t section = sectionOf(from[i]);
        if (section < 0 || sectionOf(to[i]) != section)
            return false;
    }
    return true;
}

void Container::free()
{
    _changeNotification.reset();
    Object::free();
}

} // namespace ZFoundation
