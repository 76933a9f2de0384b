#pragma once

#include <array>

#include "engine/FileTypes.h"
#include "log/RunLog.h"

// What a run does with one managed type.
enum class ZTypeChange { none, associate, release };

// Which managed types to associate and which to release, by their place in
// managedFileTypes; a type that is in neither is not touched. The dialog's OK
// makes one, and so does the command line of a run without the dialog.
struct ZAssociationRequest {
    std::array<ZTypeChange, managedTypeCount> changes{};

    bool IsEmpty() const;
};

// Associates and releases the types the request names, in the order of
// managedFileTypes, then tells the shell once (when it names any). True when every named type
// ends as asked; a type that does not leaves the others to be done all the same.
// The changes are made while the run holds the association mutex
// (AssociationLock.h); a run that cannot take it changes nothing and
// returns false. log gets a line for the mutex and one for each named type:
// what its extension named before, what was done, and what it names after;
// for an associated type also the ProgID that the running account's own
// choice names, where it wins over the machine's classes (UserChoice.h).
// The editor's registration as a program (EditorRegistration.h) is kept in
// step with the types: a type to be released is taken out of it first, one
// associated is listed after, and a line says what it lists at the end; a
// registration that cannot be changed fails the request, and a type that it
// still lists is not released.
// A request that associates a type first checks, once, that no account but
// the trusted ones can replace the editor (EditorLocation.h); where one can,
// no type is associated, the log says why, and editorNotSafe (when given)
// is set. Releases are made all the same. An association names the editor
// by the path that was judged.
bool ApplyAssociationRequest(const ZAssociationRequest& request, ZRunLog& log, bool* editorNotSafe = nullptr);
