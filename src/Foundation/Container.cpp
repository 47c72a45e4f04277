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

void Container::free()
{
    _changeNotification.reset();
    Object::free();
}

} // namespace ZFoundation
