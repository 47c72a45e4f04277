#pragma once
// Takes the database's object-registered callback away for a scope and puts
// back whatever was installed: rows the graph makes itself must not come
// back to it through its own hook.

#include "Database/Database.h"

namespace ZDatabase {

class RegistrationPause {
public:
    explicit RegistrationPause(Database* database) : _database(database)
    {
        if (!_database)
            return;
        _callback = _database->objectRegisteredCallback();
        _context = _database->objectRegisteredContext();
        _database->setObjectRegisteredCallback(nullptr, nullptr);
    }
    ~RegistrationPause()
    {
        if (_database)
            _database->setObjectRegisteredCallback(_callback, _context);
    }
    RegistrationPause(const RegistrationPause&) = delete;
    RegistrationPause& operator=(const RegistrationPause&) = delete;

private:
    Database* _database;
    Database::ObjectCallback _callback = nullptr;
    void* _context = nullptr;
};

} // namespace ZDatabase
