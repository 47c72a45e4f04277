#pragma once
// Refuses, with a beep, every edit that would make a field's text longer
// than maxLength UTF-16 code units (the unit the database counts its texts
// in). A refused edit leaves the text as it was; nothing is cut to fit.

#include "Platform/Kit/Formatter.h"

#include <cstdint>

class LengthLimitationFormatter : public Kit::Formatter {
    ZF_CLASS(LengthLimitationFormatter)
public:
    explicit LengthLimitationFormatter(int64_t maxLength) : maxLength(maxLength) {}

    const int64_t maxLength;

    // The text itself; none for an object that is not a text.
    std::optional<std::u16string> stringForObjectValue(const ZFoundation::Object* object) const override;
    // Always the string itself.
    bool getObjectValue(ZFoundation::ObjPtr<ZFoundation::Object>* object, const std::u16string& string,
                        std::u16string* error) const override;
    bool isPartialStringValid(const std::u16string& partial, std::optional<std::u16string>* newEditingString,
                              std::u16string* error) const override;
};
