/*
 * Passes texts through unchanged in both directions and refuses an edit whose result is too long.
 * The limit is checked only on the partial string, so getObjectValue accepts a text of any length.
 */
#include "Controls/LengthLimitationFormatter/LengthLimitationFormatter.h"

#include "Foundation/String.h"
#include "Platform/Kit/Beep.h"

ZF_DEFINE_CLASS(LengthLimitationFormatter, Kit::Formatter)

std::optional<std::u16string> LengthLimitationFormatter::stringForObjectValue(const ZFoundation::Object* object) const
{
    if (auto* text = dynamic_cast<const ZFoundation::String*>(object))
        return text->text();
    return std::nullopt;
}

bool LengthLimitationFormatter::getObjectValue(ZFoundation::ObjPtr<ZFoundation::Object>* object,
                                               const std::u16string& string, std::u16string*) const
{
    if (object)
        *object = ZFoundation::adopt(new ZFoundation::String(string));
    return true;
}

bool LengthLimitationFormatter::isPartialStringValid(const std::u16string& partial,
                                                     std::optional<std::u16string>* newEditingString,
                                                     std::u16string* error) const
{
    bool valid = Kit::Formatter::isPartialStringValid(partial, newEditingString, error);
    // With maxLength 5, five units pass and six are refused; a character stored as a surrogate
    // pair counts as two. The signed cast keeps a negative limit from turning into a huge unsigned
    // one.
    if (int64_t(partial.size()) > maxLength) {
        Kit::beep();
        return false;
    }
    return valid;
}
