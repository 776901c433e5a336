// The placed objects' hooks: (function, argument) pairs called, in the
// order they were added, with the contact of every hit a loose object with
// mass takes, so that scoring and sound can react to it.
#pragma once

struct Contact;

namespace Instances {

using Hook = void (*)(Contact* contact, void* argument);

constexpr int kMaxHooks = 16;

// False when the table is full.
bool AddHook(Hook hook, void* argument);
void ClearHooks();
void CallHooks(Contact* contact);

}  // namespace Instances
