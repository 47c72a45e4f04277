/*
 * Finds an object's chip text by trying its possible types in turn with dynamic_cast, so a null
 * object matches none of them and gives nullopt.
 */
#include "Controls/TextualPickerView/TokenInterface.h"

#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/TagWrapper.h"

std::optional<std::u16string> tokenTitleOf(const ZFoundation::Object* object)
{
    // Asked first, so an object's own tokenTitle wins over the wrapper cases.
    if (auto* token = dynamic_cast<const TokenInterface*>(object))
        return token->tokenTitle();
    if (auto* tag = dynamic_cast<const TagWrapper*>(object))
        return tag->titleForUI();
    if (auto* person = dynamic_cast<const DelegateWrapper*>(object))
        return person->nameForUI();
    if (auto* place = dynamic_cast<const LocationWrapper*>(object))
        return place->title();
    return std::nullopt;
}
