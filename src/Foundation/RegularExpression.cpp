/*
 * Wraps a Platform::Regex, handing it UTF-16 text and turning its ranges into TRange values. A
 * null pattern is compiled as empty text, while a default-constructed object has no expression at
 * all, so both matching methods ask isValid() first.
 */
#include "Foundation/RegularExpression.h"

#include "Platform/Core/Regex.h"
#include "Platform/Core/UnicodeText.h"

namespace ZFoundation {

ZF_DEFINE_ROOT_CLASS(RegularExpression)

RegularExpression::RegularExpression(const char* pattern)
    : _expression(std::make_unique<Platform::Regex>(Platform::utf8ToUTF16(pattern ? pattern : "")))
{
}

RegularExpression::RegularExpression(const String* pattern)
    : _expression(std::make_unique<Platform::Regex>(pattern ? pattern->text() : std::u16string()))
{
}

// Defined here because unique_ptr needs the complete Platform::Regex to delete it.
RegularExpression::~RegularExpression() = default;

bool RegularExpression::isValid() const { return _expression && _expression->isValid(); }

bool RegularExpression::matchesEntireString(const String* text) const
{
    if (!isValid() || !text)
        return false;
    // Later alternatives are not tried: a|ab on the text "ab" first matches length 1, so the
    // answer is false.
    Platform::Regex::Range range = _expression->firstMatch(text->text());
    return range.location == 0 && range.length == text->length();
}

VectorFixed<TRange>* RegularExpression::matchRanges(const String* text) const
{
    auto* result = new VectorFixed<TRange>();
    if (!isValid() || !text)
        return result;
    for (const Platform::Regex::Range& r : _expression->matchRanges(text->text()))
        result->append(r.location == Platform::Regex::kNotFound ? TRange{}
                                                                : TRange{r.location, r.length});
    return result;
}

} // namespace ZFoundation
