// The doubly linked contact lists that bodies and wheels keep: records are
// appended at the tail and unlinked in place, the owner counting them.
#pragma once

namespace ContactList {

template <typename Owner, typename Record>
void Append(Owner& owner, Record* record) {
    record->next = nullptr;
    record->previous = owner.contactTail;
    if (owner.contactTail) {
        owner.contactTail->next = record;
    } else {
        owner.contactHead = record;
    }
    owner.contactTail = record;
    ++owner.contactCount;
}

// The ends move only when they are the record, so a record on no list
// leaves them alone.
template <typename Owner, typename Record>
void Unlink(Owner& owner, Record* record) {
    if (record->previous) {
        record->previous->next = record->next;
    } else if (owner.contactHead == record) {
        owner.contactHead = record->next;
    }
    if (record->next) {
        record->next->previous = record->previous;
    } else if (owner.contactTail == record) {
        owner.contactTail = record->previous;
    }
    record->next = record->previous = nullptr;
    --owner.contactCount;
}

}  // namespace ContactList
