/*
 * Groups a container's rows into contiguous sections and announces changes. updateSections scans
 * all rows, while updateSectionsAfterChange and removeRowsFromSections work from the held sections
 * and the changed positions. Those two need _sections to describe the rows as they stood before
 * the change, while count() and recordAtIndex() already answer for the rows as they are now.
 * Results are built in a separate list and assigned at the end, so the old sections stay readable
 * until then.
 */
#include "Foundation/Container.h"

#include <algorithm>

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
    // With no notification made, nobody can have subscribed through changeNotification(), so
    // nothing is lost by not posting.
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

    // Rows A, A, B give sections at 0 with length 2 and at 2 with length 1. A section is closed by
    // the first row that differs, so the last one has to be appended after the loop; no rows give
    // no sections.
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

    return replaceSections(fresh);
}

bool Container::replaceSections(const VectorTObject<Section>& fresh)
{
    // Comparing the counts first keeps _sections[i] in range in the loop.
    bool changed = fresh.count() != _sections.count();
    for (uint64_t i = 0; !changed && i < fresh.count(); ++i) {
        Section* a = fresh[i];
        Section* b = _sections[i];
        changed = !a->isEqual(b) || a->location() != b->location() || a->length() != b->length();
    }
    // Assigned even when nothing differs, so Section pointers borrowed earlier are no longer the
    // held ones, whatever the result.
    _sections.assign(fresh);
    return changed;
}

// Binary search for the first section that ends past the row, which needs the section ends to
// ascend. With sections {0,3} and {3,2}, row 3 gives 1 and row 5 gives 2, the count.
uint64_t Container::sectionIndexOfRow(uint64_t row) const
{
    uint64_t low = 0, high = _sections.count();
    while (low < high) {
        uint64_t mid = (low + high) / 2;
        if (_sections[mid]->location() + _sections[mid]->length() <= row)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

bool Container::updateSectionsAfterChange(const std::vector<uint64_t>& left, const std::vector<uint64_t>& came)
{
    if (!supportsSectioning())
        return false;
    uint64_t before = 0; // rows the sections cover, one after the other
    // The mapping below needs sections that start at row 0, leave no gaps and are not empty.
    // Afterwards `before` is the old row count.
    for (uint64_t i = 0; i < _sections.count(); ++i) {
        if (_sections[i]->location() != before || _sections[i]->length() == 0)
            return updateSections();
        before += _sections[i]->length();
    }
    uint64_t n = count();
    auto ascendingBelow = [](const std::vector<uint64_t>& rows, uint64_t end) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] >= end || (i > 0 && rows[i] <= rows[i - 1]))
                return false;
        return true;
    };
    // Old rows plus arrivals must equal new rows plus departures, as in 5 + 1 = 4 + 2. Adding on
    // both sides avoids an unsigned subtraction that could wrap.
    if (before + came.size() != n + left.size() || !ascendingBelow(left, before) || !ascendingBelow(came, n))
        return updateSections();

    // The kept rows in runs that stood together and stand together.
    struct Run {
        uint64_t was, is, length;
    };
    std::vector<Run> runs;
    uint64_t was = 0, is = 0;
    size_t nextLeft = 0, nextCame = 0;
    // `was` walks the old rows and `is` the new ones. Five old rows with left {1} and came {3}
    // give the runs {0,0,1}, {2,1,2} and {4,4,1}. Since both lists ascend strictly and the
    // matching entries are skipped first, the differences below are above zero and each pass moves
    // on.
    for (;;) {
        while (nextCame < came.size() && came[nextCame] == is)
            ++nextCame, ++is;
        while (nextLeft < left.size() && left[nextLeft] == was)
            ++nextLeft, ++was;
        if (was >= before)
            break;
        uint64_t length = before - was;
        if (nextLeft < left.size())
            length = std::min(length, left[nextLeft] - was);
        if (nextCame < came.size())
            length = std::min(length, came[nextCame] - is);
        runs.push_back({was, is, length});
        was += length;
        is += length;
    }
    while (nextCame < came.size() && came[nextCame] == is)
        ++nextCame, ++is;
    // Both lists must be used up and the walk must end at the last new row; otherwise the
    // positions do not describe this change.
    if (nextLeft != left.size() || nextCame != came.size() || is != n)
        return updateSections();

    // Sections start where they started inside a run, and wherever a run or
    // a row that came differs from the row before it.
    std::vector<uint64_t> starts;
    auto startsHere = [&](uint64_t at) {
        if (at == 0 || !isSameSection(recordAtIndex(at - 1), recordAtIndex(at)))
            starts.push_back(at);
    };
    size_t run = 0;
    for (uint64_t at = 0; at < n;) {
        startsHere(at);
        if (run < runs.size() && runs[run].is == at) {
            const Run& r = runs[run++];
            // The run's first row was judged by startsHere, so the search begins at the section
            // after the one holding it. For run {2,1,2} and an old section starting at row 3, the
            // new start is 1 + (3 - 2) = 2.
            for (uint64_t s = sectionIndexOfRow(r.was) + 1;
                 s < _sections.count() && _sections[s]->location() < r.was + r.length; ++s)
                starts.push_back(r.is + (_sections[s]->location() - r.was));
            at += r.length;
        } else {
            ++at;
        }
    }

    VectorTObject<Section> fresh;
    run = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        uint64_t from = starts[i], to = i + 1 < starts.size() ? starts[i + 1] : n;
        // Starts ascend, so runs that end before this section are of no use to later ones and
        // `run` need not go back.
        while (run < runs.size() && runs[run].is + runs[run].length <= from)
            ++run;
        if (run < runs.size() && runs[run].is < to) {
            // A run may begin before this section, so the first kept row inside it is the later of
            // the two positions. It is then mapped back to its old row to find the section it was
            // in.
            uint64_t kept = std::max(from, runs[run].is);
            Section* held = _sections[sectionIndexOfRow(runs[run].was + (kept - runs[run].is))];
            fresh.append(adopt(new Section(from, to - from, held->key(), held->title())).get());
            continue;
        }
        ContainerRecordVector records;
        for (uint64_t row = from; row < to; ++row)
            records.append(recordAtIndex(row));
        auto key = adopt(sectionKeyForRecords(records));
        auto title = adopt(sectionTitleForRecords(records));
        fresh.append(adopt(new Section(from, to - from, key.get(), title.get())).get());
    }
    return replaceSections(fresh);
}

bool Container::removeRowsFromSections(const std::vector<uint64_t>& removed)
{
    VectorTObject<Section> kept;
    size_t next = 0; // into removed
    bool dropped = false;
    std::vector<uint64_t> meetings; // kept sections that follow a dropped one
    for (uint64_t i = 0; i < _sections.count(); ++i) {
        Section* section = _sections[i];
        // Rows removed ahead of this section, which is how far it moves up. Sections {0,2} and
        // {2,3} with rows 1 and 2 removed become {0,1} and {1,2}.
        uint64_t before = next;
        while (next < removed.size() && removed[next] < section->location() + section->length())
            ++next;
        uint64_t length = section->length() - (next - before);
        if (length == 0) {
            dropped = true;
            continue;
        }
        // Only sections parted by a dropped one become new neighbours; a section dropped at the
        // front leaves no pair to check.
        if (dropped && kept.count() > 0)
            meetings.push_back(kept.count());
        dropped = false;
        kept.append(adopt(new Section(section->location() - before, length, section->key(), section->title())).get());
    }
    // The new locations are used to read records, so the rows must already be gone from the
    // container. Returning here leaves _sections untouched.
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
    // Gives -1 for a row past the last section or in a gap before the section found.
    auto sectionOf = [this](uint64_t row) -> int64_t {
        uint64_t low = sectionIndexOfRow(row);
        return low < _sections.count() && _sections[low]->location() <= row ? static_cast<int64_t>(low) : -1;
    };
    // New positions can be looked up in the old sections because, when each moved row stays in its
    // section, no section changes its length or place.
    for (size_t i = 0; i < from.size(); ++i) {
        int64_t section = sectionOf(from[i]);
        if (section < 0 || sectionOf(to[i]) != section)
            return false;
    }
    return true;
}

void Container::free()
{
    // Ends the notification, so pointers obtained from changeNotification() must not be used after
    // this.
    _changeNotification.reset();
    Object::free();
}

} // namespace ZFoundation
