#include "Foundation/ContainerFlatSectioningDecorator.h"

namespace ZFoundation {

ZF_DEFINE_CLASS(ContainerFlatSectioningDecorator, ContainerDecorator)

ContainerFlatSectioningDecorator::ContainerFlatSectioningDecorator(Container* decorated) : ContainerDecorator(decorated)
{
    rebuild();
}

bool ContainerFlatSectioningDecorator::rebuild()
{
    Container* source = decorated();
    ContainerRecordVector rows;
    uint64_t sections = source ? source->sectionsCount() : 0;
    for (uint64_t i = 0; i < sections; ++i) {
        TRange range = source->rangeForSectionAtIndex(i);
        ObjPtr<Section> header(source->sectionAtIndex(i));
        if (!header) {
            // A container without sectioning: one untitled section over all rows.
            if (range.length == 0)
                continue;
            header = adopt(new Section(range.location, range.length, nullptr, adopt(new String()).get()));
        }
        rows.append(ContainerRecord{header.get(), nullptr});
        for (uint64_t j = 0; j < range.length; ++j)
            rows.append(decoratedRecordAtIndex(range.location + j));
    }

    bool changed = rows.count() != _rows.count();
    for (uint64_t i = 0; !changed && i < rows.count(); ++i)
        changed = !rows[i].isEqual(_rows[i]);
    _rows.assign(rows);
    return changed;
}

bool ContainerFlatSectioningDecorator::keepsRows()
{
    // Content alone: the same rows in the same sections, which the flat list
    // holds when each of its header rows is the section that now starts
    // there (sections are made anew when they change), over the same rows.
    Container* source = decorated();
    if (!source || source->objectCountDidChange() || source->objectOrderDidChange())
        return false;
    uint64_t row = 0;
    uint64_t sections = source->sectionsCount();
    for (uint64_t i = 0; i < sections; ++i) {
        TRange range = source->rangeForSectionAtIndex(i);
        Section* section = source->sectionAtIndex(i);
        if (!section && range.length == 0)
            continue;
        Section* header = headerAt(row);
        if (!header || (section && header != section) || header->location() != range.location ||
            header->length() != range.length)
            return false;
        row += 1 + range.length;
    }
    return row == _rows.count();
}

void ContainerFlatSectioningDecorator::decoratedContainerDidChange(Notification*, void*)
{
    bool changed = !keepsRows() && rebuild();
    Container* source = decorated();
    if (changed || source->objectContentDidChange() || source->sectioningDidChange())
        postChangeNotification();
}

Section* ContainerFlatSectioningDecorator::headerAt(uint64_t index)
{
    return index < _rows.count() ? dynamic_cast<Section*>(_rows[index].object.get()) : nullptr;
}

bool ContainerFlatSectioningDecorator::isSectionHeaderRow(uint64_t index) { return headerAt(index) != nullptr; }

String* ContainerFlatSectioningDecorator::sectionTitleForRow(uint64_t index)
{
    Section* header = headerAt(index);
    return header ? header->title() : nullptr;
}

int64_t ContainerFlatSectioningDecorator::numberOfObjectsInSectionForRow(uint64_t index)
{
    Section* header = headerAt(index);
    return header ? static_cast<int64_t>(header->length()) : -1;
}

} // namespace ZFoundation
