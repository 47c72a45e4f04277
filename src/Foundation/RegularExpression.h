#pragma once
// A compiled regular expression (ICU syntax) whose ^ and $ match at line
// boundaries. A pattern that does not compile matches nothing.

#include "Foundation/String.h"
#include "Foundation/TRange.h"
#include "Foundation/Vector.h"

#include <memory>

namespace Platform {
class Regex;
}

namespace ZFoundation {

class RegularExpression : public Object {
    ZF_CLASS(RegularExpression)
public:
    RegularExpression() = default;
    explicit RegularExpression(const char* pattern);
    explicit RegularExpression(const String* pattern);

    bool isValid() const;
    // True when the first match spans the whole text.
    bool matchesEntireString(const String* text) const;
    // New, owned by the caller: for every match in order, the ranges of
    // group 0 up to the last group; a group that took no part gives
    // {TRange::kNotFound, 0}.
    VectorFixed<TRange>* matchRanges(const String* text) const;

protected:
    ~RegularExpression() override;

private:
    std::unique_ptr<Platform::Regex> _expression;
};

} // namespace ZFoundation
