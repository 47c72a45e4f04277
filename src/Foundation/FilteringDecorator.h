#pragma once
// Keeps the rows whose text matches a query typed by the user, ignoring
// case, and sections the kept rows again by the decorated container's rules.
// Without a query every query is forwarded unchanged.

#include "Foundation/ContainerDecorator.h"
#include "Foundation/Set.h"

namespace ZFoundation {

class FilteringDecorator : public ContainerDecorator {
    ZF_CLASS(FilteringDecorator)
public:
    enum MatchMode : int32_t { Contains = 0, Prefix = 1 };

    FilteringDecorator() = default;
    // `searchKeys`: String keys under which a row's object holds its text;
    // null means the row's object is the text (when it is a String).
    FilteringDecorator(Container* decorated, int32_t matchMode, Set* searchKeys);

    // Borrowed, or null.
    String* query() const { return _query.get(); }
    // Refilters (for a non-null query), resections and posts, unless the
    // very same String object is set again.
    void setQuery(String* query);

    uint64_t count() override;
    Object* objectAtIndex(uint64_t index) override;
    Object* auxValue(uint64_t index, Object* key) override { return nullptr; }
    uint64_t sectionsCount() override;
    TRange rangeForSectionAtIndex(uint64_t index) override;
    Section* sectionAtIndex(uint64_t index) override;
    ContainerRecord recordAtIndex(uint64_t index) override;
    void decoratedContainerDidChange(Notification* notification, void* context) override;

private:
    void refilter();
    // Whether the row's object passes the lowered query.
    bool matches(Object* object, const String* loweredQuery) const;
    bool textMatches(const String* text, const String* loweredQuery) const;

    int32_t _matchMode = Contains;
    ObjPtr<Set> _searchKeys;
    ObjPtr<String> _query;
    VectorFixed<uint64_t> _matchingIndexes;
};

} // namespace ZFoundation
