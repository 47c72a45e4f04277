#pragma once
// The people of the address book the delegate picker may suggest: those
// whose full name starts with the typed text (letter case aside) and who
// are not yet a stored delegate. Every text, and every change of the stored
// delegates, reads the book again, at once; its observers are told after
// each read. Without access to the book the list stays as it was and no one
// is told. Main thread only.

#include "Controls/DelegatesControl/Containers/PickableContact.h"
#include "Controls/PickerControl/PickerSuggestionSource.h"

#include <vector>

class ContainerWrapper;
class DatabaseWrapper;

using ContactsContainer = PickerSuggestionSource;

class DefaultContactsContainer : public ZFoundation::Object, public ContactsContainer {
    ZF_CLASS(DefaultContactsContainer)
public:
    // Reads the book of the database's facade once at once.
    explicit DefaultContactsContainer(DatabaseWrapper* database);

    // The full name starts with the text, both lower-cased; empty text keeps all.
    static bool nameStartsWith(const std::u16string& name, const std::u16string& text);

    const std::optional<std::u16string>& filterQuery() const override { return _filterQuery; }
    void setFilterQuery(const std::optional<std::u16string>& query) override;
    bool isEmpty() const override { return _contacts.empty(); }
    uint64_t count() const override { return _contacts.size(); }
    ZFoundation::ObjPtr<ZFoundation::Object> itemAtIndex(uint64_t index) const override;
    void addObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action) override;
    void removeObserver(ZFoundation::Object* observer) override;

    void reload();
    // How many times the book was read (tests).
    int reloadsCount() const { return _reloads; }

protected:
    ~DefaultContactsContainer() override;

private:
    static void delegatesDidChange(ZFoundation::Object* observer);

    DatabaseWrapper* _database;
    ZFoundation::ObjPtr<ContainerWrapper> _delegates;
    std::optional<std::u16string> _filterQuery;
    std::vector<ZFoundation::ObjPtr<PickableContact>> _contacts;
    std::vector<std::pair<ZFoundation::Object*, ObserverProxyTable::Action>> _observers;
    int _reloads = 0;
};
