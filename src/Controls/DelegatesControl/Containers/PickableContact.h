#pragma once
// A person of the address book as the delegate picker lists it: the source
// of a new delegate and a chip titled with the person's full name.

#include "Controls/TextualPickerView/TokenInterface.h"
#include "Foundation/FoundationClass.h"
#include "Model/Bridging/ContactUtilities.h"

class PickableContact : public ZFoundation::Object, public ContactInterface, public TokenInterface {
    ZF_CLASS(PickableContact)
public:
    explicit PickableContact(Contact contact) : _contact(std::move(contact)) {}

    const Contact& contact() const { return _contact; }
    std::string contact_Identifier() const override { return _contact.identifier; }
    std::u16string contact_FormattedFullName() const override { return ContactUtilities::formattedFullName(_contact); }
    std::u16string tokenTitle() const override { return contact_FormattedFullName(); }

private:
    Contact _contact;
};
