#pragma once
// What the database's SQL functions need to know of an object held in a
// container: the row it stands for. Row objects implement it; containers may
// hold other objects too, which are passed over.

#include <cstdint>

namespace ZDatabase {

class IRowObject {
public:
    // The row's id: negative while unsaved, 0 once unregistered.
    virtual int64_t rowid() const = 0;

protected:
    ~IRowObject() = default;
};

} // namespace ZDatabase
