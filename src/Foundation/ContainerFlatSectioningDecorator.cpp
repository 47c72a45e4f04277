#include "Foundation/ContainerFlatSectioningDecorator.h"

#include <algorithm>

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

    // The new list in pieces: a header row, a row that came, or a run of
    // kept rows that stood together (no header row or row that left among
    // them) and stand together.
    std::vector<Piece>& pieces = _pieces;
    pieces.clear();
    std::vector<uint64_t> headerRows;
    headerRows.reserve(headers.size());
    uint64_t oldFlat = 0;     // the next old flat row
    size_t oldHeader = 0;     // the next old header row
    uint64_t oldPosition = 0; // the next old decorated row
    size_t nextLeft = 0;
    size_t nextCame = 0;
    uint64_t position = 0;
    uint64_t flat = 0;
    for (size_t h = 0; h < headers.size(); ++h) {
        headerRows.push_back(flat);
        pieces.push_back({Piece::Header, h, flat++, 1});
        uint64_t end = position + headers[h].range.length;
        while (position < end) {
            if (nextCame < came.size() && came[nextCame] == position) {
                ++nextCame;
                pieces.push_back({Piece::Came, position++, flat++, 1});
                continue;
            }
            for (;;) {
                if (oldHeader < _headerRows.size() && _headerRows[oldHeader] == oldFlat) {
                    ++oldHeader;
                    ++oldFlat;
                } else if (nextLeft < left.size() && left[nextLeft] == oldPosition) {
                    ++nextLeft;
                    ++oldFlat;
                    ++oldPosition;
                } else {
                    break;
                }
            }
            uint64_t length = end - position;
            if (nextCame < came.size())
                length = std::min(length, came[nextCame] - position);
            if (oldHeader < _headerRows.size())
                length = std::min(length, _headerRows[oldHeader] - oldFlat);
            if (nextLeft < left.size())
                length = std::min(length, left[nextLeft] - oldPosition);
            if (length == 0 || oldFlat + length > _rows.size())
                return false;
            pieces.push_back({Piece::Kept, oldFlat, flat, length});
            oldFlat += length;
            oldPosition += length;
            position += length;
            flat += length;
        }
    }

    // The list differs when a row differs from the one that stood at its
    // place, as a rebuild compares them.
    changed = flat != _rows.size();
    for (size_t i = 0; !changed && i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        if (piece.kind == Piece::Header)
            changed = !ContainerRecord{headers[piece.from].section, nullptr}.isEqual(_rows[piece.at]);
        else if (piece.kind == Piece::Came)
            changed = !decoratedRecordAtIndex(piece.from).isEqual(_rows[piece.at]);
        else
            for (uint64_t k = 0; piece.from != piece.at && !changed && k < piece.length; ++k)
                changed = !_rows[piece.from + k].isEqual(_rows[piece.at + k]);
    }
    // The runs of kept rows move where they stand: those moving towards
    // the front in order, then those moving back from the last one, so that
    // no run lands on rows still to move; header rows and rows that came
    // fill the places left.
    if (flat > _rows.size())
        _rows.resize(flat);
    for (const Piece& piece : pieces)
        if (piece.kind == Piece::Kept && piece.at < piece.from)
            std::move(_rows.begin() + static_cast<std::ptrdiff_t>(piece.from),
                      _rows.begin() + static_cast<std::ptrdiff_t>(piece.from + piece.length),
                      _rows.begin() + static_cast<std::ptrdiff_t>(piece.at));
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        if (piece->kind == Piece::Kept && piece->at > piece->from)
            std::move_backward(_rows.begin() + static_cast<std::ptrdiff_t>(piece->from),
                               _rows.begin() + static_cast<std::ptrdiff_t>(piece->from + piece->length),
                               _rows.begin() + static_cast<std::ptrdiff_t>(piece->at + piece->length));
    for (const Piece& piece : pieces)
        if (piece.kind == Piece::Header)
            _rows[piece.at] = ContainerRecord{headers[piece.from].section, nullptr};
        else if (piece.kind == Piece::Came)
            _rows[piece.at] = decoratedRecordAtIndex(piece.from);
    _rows.resize(flat);
    _headerRows.swap(headerRows);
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
        ++_rowsVersion;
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

bool ContainerFlatSectioningDecorator::isSectionHeaderRow(uint64_t index)
{
    return std::binary_search(_headerRows.begin(), _headerRows.end(), index);
}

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
