#pragma once
// The column and relationship names the task model reads and writes, as
// shared Strings made on first use and never freed.

namespace ZFoundation {
class String;
}

namespace TaskModelKeys {

// Tasks.
ZFoundation::String* title();
ZFoundation::String* notes();
ZFoundation::String* complete();
ZFoundation::String* hasDueDate();
ZFoundation::String* dueDate();
ZFoundation::String* dueDay();
ZFoundation::String* creationDate();
ZFoundation::String* completionDate();
ZFoundation::String* completionDay();
ZFoundation::String* orderIndex();
ZFoundation::String* groupIndex();
ZFoundation::String* list();
ZFoundation::String* delegate();
ZFoundation::String* location();
// Lists, tags and tag links.
ZFoundation::String* orderWeight();
ZFoundation::String* color();
ZFoundation::String* tag();
ZFoundation::String* task();
// Delegates and locations.
ZFoundation::String* name();
ZFoundation::String* contactsIdentifier();
ZFoundation::String* latitude();
ZFoundation::String* longitude();
ZFoundation::String* radius();

} // namespace TaskModelKeys
