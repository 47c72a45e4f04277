#pragma once
// A search text and its terms, and the task query that finds every task
// whose title, notes, delegate name or location title contains all of the
// terms. The terms reach SQL only as bound parameters.

#include "Foundation/Array.h"
#include "Foundation/String.h"

class SearchQuery : public ZFoundation::Object {
    ZF_CLASS(SearchQuery)
public:
    SearchQuery() = default;
    explicit SearchQuery(ZFoundation::String* text) { setString(text); }

    // Keeps a lower-cased copy of the text and cuts it into terms: its word
    // boundary pieces in order, without the pieces made only of spaces and
    // the pieces "," and ".". Null counts as empty.
    void setString(ZFoundation::String* text);

    // Never null.
    ZFoundation::String* text() const { return _text.get(); }
    // Strings, in the order of the text; a word typed twice is there twice.
    ZFoundation::Array* terms() const { return _terms.get(); }

    // New objects. The task query over the terms, one "?" per field and
    // term, and the parameters to bind to them in order; "SELECT NULL
    // LIMIT 0" and no parameters without terms.
    ZFoundation::String* newResultsQuery() const;
    ZFoundation::Array* newResultsParameters() const;

private:
    ZFoundation::ObjPtr<ZFoundation::String> _text{ZFoundation::adopt(new ZFoundation::String())};
    ZFoundation::ObjPtr<ZFoundation::Array> _terms{ZFoundation::adopt(new ZFoundation::Array())};
};
