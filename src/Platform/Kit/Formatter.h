#pragma once
// Turns the objects a text field shows into text and back, and judges each
// edit of the text before the field takes it.

#include "Foundation/FoundationClass.h"
#include "Platform/Kit/AttributedString.h"

#include <optional>
#include <string>

namespace Kit {

class Formatter : public ZFoundation::Object {
    ZF_CLASS(Formatter)
public:
    // The text for the object; none when the object cannot be shown.
    virtual std::optional<std::u16string> stringForObjectValue(const ZFoundation::Object* object) const = 0;
    // Puts the object for the text into `object` (when given); false with a
    // description of the fault (when a place is given) when there is none.
    virtual bool getObjectValue(ZFoundation::ObjPtr<ZFoundation::Object>* object, const std::u16string& string,
                                std::u16string* error) const = 0;
    // Styled text for the object; none: the field shows the plain text.
    virtual std::optional<AttributedString> attributedStringForObjectValue(const ZFoundation::Object* object) const
    {
        return std::nullopt;
    }
    // Whether the field may take `partial`, the whole text after an edit. A
    // refusal may propose a replacement in `newEditingString`. By default
    // every edit is taken.
    virtual bool isPartialStringValid(const std::u16string& partial, std::optional<std::u16string>* newEditingString,
                                      std::u16string* error) const
    {
        return true;
    }

protected:
    Formatter() = default;
};

} // namespace Kit
