/*
 * Cuts a search text into lower-case terms and turns them into a task query with its bound
 * parameters. The query and the parameters are built separately but walk the same _terms and
 * searchedFields in the same order, so both must be made without a setString() in between, or the
 * placeholders and values no longer match.
 */
#include "Model/SearchQuery.h"

#include "Database/DBBindable.h"
#include "Platform/Core/UnicodeText.h"

ZF_DEFINE_ROOT_CLASS(SearchQuery)

using ZFoundation::adopt;
using ZFoundation::Array;
using ZFoundation::String;

namespace {

// Each term is looked for in these four fields.
constexpr const char* searchedFields[] = {"t.title", "t.notes", "del.name", "loc.title"};

// Only a lone "," or "." is dropped as punctuation; a piece such as "..." stays a term. An empty
// piece counts as a separator too, since it holds no other character.
bool isSeparator(const std::u16string& token)
{
    if (token == u"," || token == u".")
        return true;
    // A run of spaces is one piece; it separates like a single space.
    return token.find_first_not_of(u" \t\n\r\u00a0\u3000") == std::u16string::npos;
}

} // namespace

void SearchQuery::setString(String* text)
{
    _text = adopt(text ? text->lowercaseString() : new String());
    auto terms = adopt(new Array());
    for (auto& token : Platform::wordBoundaryTokens(_text->text()))
        if (!isSeparator(token))
            terms->addObject(adopt(new String(std::move(token))).get());
    // A new array replaces the old one, so one that a caller retained from terms() keeps its
    // contents.
    _terms = terms;
}

String* SearchQuery::newResultsQuery() const
{
    // Without terms the WHERE clause would be empty and the SQL invalid; this statement is valid
    // and yields no row.
    if (_terms->count() == 0)
        return new String("SELECT NULL LIMIT 0");
    auto conditions = adopt(new String());
    // Terms are joined by AND, the fields of one term by OR. Two terms give two bracketed groups
    // of four contains() calls, eight placeholders in all.
    for (uint64_t i = 0; i < _terms->count(); ++i) {
        if (i > 0)
            conditions->appendCString(" AND ");
        conditions->appendCString("(");
        for (size_t f = 0; f < std::size(searchedFields); ++f)
            conditions->appendFormat("%scontains(?, %s)", f ? " OR " : "", searchedFields[f]);
        conditions->appendCString(")");
    }
    return new String("SELECT t.rowid AS rowid, t.*, lst.orderWeight AS list_order_weight FROM tasks AS t "
                      "LEFT OUTER JOIN lists AS lst ON t.list_id=lst.id "
                      "LEFT OUTER JOIN delegates AS del ON t.delegate_id=del.id "
                      "LEFT OUTER JOIN locations AS loc ON t.location_id=loc.id "
                      "WHERE %@ ORDER BY list_order_weight, t.orderIndex, t.creationDate, t.id",
                      conditions.get());
}

Array* SearchQuery::newResultsParameters() const
{
    auto* parameters = new Array();
    for (ZFoundation::Object* term : *_terms) {
        // One adapter is added once per field: the terms "a" and "b" give a, a, a, a, b, b, b, b,
        // which is the order of the placeholders.
        auto bindable = adopt((new ZDatabase::BindableStringAdapter())->setString(static_cast<String*>(term)));
        for (size_t f = 0; f < std::size(searchedFields); ++f)
            parameters->addObject(bindable.get());
    }
    return parameters;
}
