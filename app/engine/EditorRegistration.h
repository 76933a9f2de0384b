#pragma once

#include <array>

#include "FileTypes.h"
#include "ZString.h"

// Since Windows 8 the program that opens a type is each user's own choice,
// and Settings' Default apps offers only programs registered for it: a
// Capabilities key (name, description, icon, and under FileAssociations each
// extension with the program's ProgID for it), named by a value of
// HKEY_LOCAL_MACHINE\Software\RegisteredApplications. The utility registers
// the editor so with the types it associates.
//
// Both keys are read by Windows' own 64-bit programs, so both are written in
// the 64-bit view (MachineSoftware): RegisteredApplications is one key for
// both views, but Software\Glyphix4 would be redirected for the 32-bit
// utility to Software\Wow6432Node\Glyphix4, where nothing looks.

// The value's name under RegisteredApplications, and the key it names.
constexpr const wchar_t* registeredApplicationName = L"Glyphix4";
constexpr const wchar_t* capabilitiesKey = L"Software\\Glyphix4\\Capabilities";

// Each managed type: true where the registration is to list it.
using ZListedTypes = std::array<bool, managedTypeCount>;

// The types that are associated with the editor and whole: the extension
// names the ProgID, with no change of the utility's unfinished there.
ZListedTypes AssociatedTypes();

// What the registration holds, as the log and the status show it.
struct ZRegistrationState {
    bool othersName = false; // the value under RegisteredApplications names another key
    bool unfinished = false; // a change of the utility's was cut short (the types' mark, in Software\\Glyphix4)
    ZListedTypes listed{};   // FileAssociations names the type's ProgID (never in another program's)
};
ZRegistrationState ReadRegistration();

// How far an update of the registration may go.
enum class ZRegistrationUpdate {
    unlist,   // only takes types out of it: before their ProgIDs go
    takeAway, // also takes it away whole when it lists none: a run that registers nothing
    write     // also writes it, and lists the types: after their ProgIDs are whole
};

// Makes the registration list exactly the types of listed, as far as update
// goes. A type is listed only while its ProgID's key is complete, and
// RegisteredApplications names the Capabilities key only while that is
// complete, so the caller lists a type after associating it and takes it out
// before releasing it. A value under RegisteredApplications of that name
// that names another key is another program's registration: then nothing is
// changed. True when the registration ends as asked; every step that fails
// stops it, leaving the mark for the next run. The icon names the editor at
// editorPath, the path that its location's check judged.
bool UpdateRegistration(const ZListedTypes& listed, const wchar_t* description, const ZString& editorPath,
                        ZRegistrationUpdate update);

// The registration as one line of the log: ".ico .cur", "none", with
// " (unfinished)", or "another program's".
ZString RegistrationText(const ZRegistrationState& state);
