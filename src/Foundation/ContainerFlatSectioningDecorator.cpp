#include "Foundation/ContainerFlatSectioningDecorator.h"

namespace ZFoundation {

ZF_DEFINE_CLASS(ContainerFlatSectioningDecorator, ContainerDecorator)

ContainerFlatSectioningDecorator::ContainerFlatSectioningDecorator(Container* decorated) : ContainerDecorator(decorated)
{
    rebuild();
}

std::vector<ContainerFlatSectioningDecorator::Header> ContainerFlatSectioningDecorator::decoratedHeaders()
{
    std::vector<Header> headers;
    Container* source = decorated();
    uint64_t sections = source ? source->sectionsCount() : 0;
    headers.reserve(sections);
    for (uint64_t i = 0; i < sections; ++i) {
        TRange range = source->rangeForSectionAtIndex(i);
        ObjPtr<Section> header(source->sectionAtIndex(i));
        if (!header) {
            // A container without sectioning: one untitled section over all rows.
            if (range.length == 0)
                continue;
            header = adopt(new Section(range.location, range.length, nullptr, adopt(new String()).get()));
        }
        headers.push_back(Header{header, range});
    }
    return headers;
}

bool ContainerFlatSectioningDecorator::rebuild()
{
    std::vector<ContainerRecord> rows;
    std::vector<uint64_t> headerRows;
    for (Header& header : decoratedHeaders()) {
        headerRows.push_back(rows.size());
        rows.push_back(ContainerRecord{header.section, nullptr});
        for (uint64_t j = 0; j < header.range.length; ++j)
            rows.push_back(decoratedRecordAtIndex(header.range.location + j));
    }

    bool changed = rows.size() != _rows.size();
    for (size_t i = 0; !changed && i < rows.size(); ++i)
        changed = !rows[i].isEqual(_rows[i]);
    _rows.swap(rows);
    _headerRows.swap(headerRows);
    return changed;
}

bool ContainerFlatSectioningDecorator::applyInPlace(const std::vector<uint64_t>& left, const std::vector<uint64_t>& came,
                                                    bool& changed)
{
    Container* source = decorated();
    if (!source || _headerRows.size() > _rows.size())
        return false;
    uint64_t before = _rows.size() - _headerRows.size();
    uint64_t now = source->count();
    if (before + came.size() < left.size() || now != before - left.size() + came.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i)
        if (left[i] >= before || (i && left[i] <= left[i - 1]))
            return false;
    for (size_t i = 0; i < came.size(); ++i)
        if (came[i] >= now || (i && came[i] <= came[i - 1]))
            return false;
    // The sections must cover the rows in order, each heading its own.
    std::vector<Header> headers = decoratedHeaders();
    uint64_t covered = 0;
    for (const Header& header : headers) {
        if (header.range.location != covered)
            return false;
        covered += header.range.length;
    }
    if (covered != now)
        return false;

    // Where each new flat row comes from: a kept row's old flat position, or
    // kNew for a header row or a row that came.
    constexpr uint64_t kNew = ~uint64_t(0);
    std::vector<uint64_t>& from = _from;
    from.clear();
    from.reserve(now + headers.size());
    std::vector<uint64_t> headerRows;
    headerRows.reserve(headers.size());
    uint64_t oldFlat = 0;   // the next old flat row
    size_t oldHeader = 0;   // the next old header row
    uint64_t oldPosition = 0;
    size_t nextLeft = 0;
    size_t nextCame = 0;
    uint64_t position = 0;
    auto nextKept = [&]() -> uint64_t {
        for (;;) {
            while (oldHeader < _headerRows.size() && _headerRows[oldHeader] == oldFlat) {
                ++oldHeader;
                ++oldFlat;
            }
            bool leaves = nextLeft < left.size() && left[nextLeft] == oldPosition;
            ++oldPosition;
            if (!leaves)
                return oldFlat++;
            ++nextLeft;
            ++oldFlat;
        }
    };
    for (const Header& header : headers) {
        headerRows.push_back(from.size());
        from.push_back(kNew);
        for (uint64_t j = 0; j < header.range.length; ++j, ++position) {
            if (nextCame < came.size() && came[nextCame] == position) {
                ++nextCame;
                from.push_back(kNew);
            } else {
                uint64_t old = nextKept();
                if (old >= _rows.size())
                    return false;
                from.push_back(old);
            }
        }
    }

    // The list differs when a row differs from the one that stood at its
    // place, as a rebuild compares them.
    std::vector<ContainerRecord>& rows = _spare;
    rows.clear();
    rows.reserve(from.size());
    size_t header = 0;
    position = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        if (header < headerRows.size() && headerRows[header] == i)
            rows.push_back(ContainerRecord{headers[header++].section, nullptr});
        else if (from[i] == kNew)
            rows.push_back(decoratedRecordAtIndex(position++));
        else {
            rows.emplace_back();
            ++position;
        }
    }
    changed = from.size() != _rows.size();
    for (size_t i = 0; !changed && i < from.size(); ++i)
        changed = from[i] == kNew ? !rows[i].isEqual(_rows[i]) : (from[i] != i && !_rows[from[i]].isEqual(_rows[i]));
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i] != kNew)
            rows[i] = std::move(_rows[from[i]]);
    _rows.swap(rows);
    _headerRows.swap(headerRows);
    // The rows moved out are empty records: dropped, their room kept.
    _spare.clear();
    return true;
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
    return row == _rows.size();
}

void ContainerFlatSectioningDecorator::decoratedContainerDidChange(Notification*, void*)
{
    bool changed = false;
    if (!keepsRows()) {
        std::vector<uint64_t> left;
        std::vector<uint64_t> came;
        if (!decorated()->rowsOfChange(left, came) || !applyInPlace(left, came, changed))
            changed = rebuild();
    }
    Container* source = decorated();
    if (changed || source->objectContentDidChange() || source->sectioningDidChange())
        postChangeNotification();
}

Section* ContainerFlatSectioningDecorator::headerAt(uint64_t index)
{
    return index < _rows.size() ? dynamic_cast<Section*>(_rows[index].object.get()) : nullptr;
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
