#include "AssociationRequest.h"

#include <shlobj.h>

#include "ZString.h"
#include "engine/EditorRegistration.h"
#include "engine/FileAssociation.h"
#include "engine/MachineClasses.h"
#include "engine/UserChoice.h"
#include "resource.h"
#include "safety/AssociationLock.h"
#include "safety/EditorLocation.h"

namespace {

// What a type's extension names, as the log shows it: "none" without a
// default value, and the mark of a change of the utility's that was cut short.
ZString StateOf(const ZFileType& type)
{
    const ZString names = ReadClassesRootValue(type.extension, nullptr);
    const bool unfinished = !ReadClassesRootValue(type.extension, unfinishedValueName).IsEmpty();
    const wchar_t* quote = names.IsEmpty() ? L"" : L"\"";
    return ZString().Format(L"%ls%ls%ls%ls", quote, names.IsEmpty() ? L"none" : names.c_str(), quote,
                            unfinished ? L" (unfinished)" : L"");
}

// How the run came to hold the mutex, with the time it waited.
const char* const lockLines[] = {
    "lock: taken at once",
    "lock: taken after %lu ms",
    "lock: found abandoned, taken after %lu ms",
    "lock: given up after %lu ms; nothing was changed",
    "lock: made by an untrusted account; nothing was changed",
};

void LogLock(const ZAssociationLock& lock, ZRunLog& log)
{
    if (lock.Outcome() == ZLockOutcome::failed)
        log.Line("lock: cannot be taken (error %ls); nothing was changed", ZErrorText(lock.Error()).text);
    else
        log.Line(lockLines[static_cast<int>(lock.Outcome())], lock.WaitedMs());
    if (lock.PassedOlderName())
        log.Line("lock: %ls is another program's; passed by", associationMutexName);
}

// Whether the request associates any type: only then does the editor's
// location matter.
bool AssociatesAny(const ZAssociationRequest& request)
{
    for (const ZTypeChange change : request.changes) {
        if (change == ZTypeChange::associate)
            return true;
    }
    return false;
}

} // namespace

bool ZAssociationRequest::IsEmpty() const
{
    for (const ZTypeChange change : changes) {
        if (change != ZTypeChange::none)
            return false;
    }
    return true;
}

bool ApplyAssociationRequest(const ZAssociationRequest& request, ZRunLog& log, bool* editorNotSafe)
{
    if (request.IsEmpty())
        return true;
    // The types are the machine's: a run that cannot open its classes for a
    // change changes nothing, and writes nowhere else.
    if (!MachineClasses()) {
        log.Line("classes: HKEY_LOCAL_MACHINE\\Software\\Classes cannot be opened (error %ls); nothing was changed",
                 ZErrorText(GetLastError()).text);
        return false;
    }
    // Checked once for the run; a release never names the editor, so it is
    // done wherever the editor is.
    const ZEditorLocation location = AssociatesAny(request) ? CheckEditorLocation(EditorPath()) : ZEditorLocation();
    const bool editorSafe = location.safe;
    if (!editorSafe)
        log.Line("editor: \"%ls\" is not safe from other users: \"%ls\" %ls; no type is associated",
                 EditorPath().c_str(), location.object.c_str(), location.reason.c_str());
    if (editorNotSafe)
        *editorNotSafe = !editorSafe;
    // What each type holds is read and changed by one run at a time; a run
    // that cannot have its turn changes nothing.
    const ZAssociationLock lock;
    LogLock(lock, log);
    if (!lock.IsHeld())
        return false;
    // The editor's registration lists a type only while it is associated: a
    // type to be released is taken out of it first, and one associated is
    // put in after, with the rest of it. Only a run that may associate
    // registers the editor; any run takes it away with the last type.
    const ZString applicationDescription(IDS_APPLICATION_DESCRIPTION);
    ZListedTypes staying = AssociatedTypes();
    for (size_t i = 0; i < managedTypeCount; ++i)
        staying[i] = staying[i] && request.changes[i] != ZTypeChange::release;
    bool registered =
        UpdateRegistration(staying, applicationDescription.c_str(), location.path, ZRegistrationUpdate::unlist);
    DWORD registrationError = GetLastError();
    // A type that the registration could not let go of keeps its ProgID.
    const ZRegistrationState unlisted = ReadRegistration();
    bool everyTypeDone = true;
    for (size_t i = 0; i < managedTypeCount; ++i) {
        if (request.changes[i] == ZTypeChange::none)
            continue;
        const ZFileType& type = managedFileTypes[i];
        const ZString description(type.descriptionId);
        const bool associate = request.changes[i] == ZTypeChange::associate;
        const ZString before = StateOf(type);
        const bool refused = associate ? !editorSafe : unlisted.listed[i];
        const bool done = !refused && SetFileAssociation(type.extension, associate, description.c_str(), type.iconIndex,
                                                         type.progId, location.path.c_str());
        const DWORD error = GetLastError();
        const ZString after = StateOf(type);
        // What was done, as its lead, middle and tail: a failure with its
        // error, an association with its description. A release that changed
        // nothing found the type another program's, or no one's.
        const ZErrorText errorText(error);
        const char* lead = "released";
        const wchar_t* middle = L"";
        const char* tail = "";
        if (refused) {
            lead = associate ? "not associated (the editor is not safe from other users)"
                             : "not released (the editor's registration still lists it)";
        } else if (!done) {
            lead = associate ? "not associated (error " : "not released (error ";
            middle = errorText.text;
            tail = ")";
        } else if (associate) {
            lead = "associated as \"";
            middle = description.c_str();
            tail = "\"";
        } else if (before == after) {
            lead = before == L"none" ? "nothing to release" : "left to another program";
        }
        // The machine's association is done all the same: the account's own
        // choice is the user's, and only said.
        const ZString ownChoice = done && associate ? OwnChoiceProgId(type) : ZString();
        const bool ownChoiceWins = !ownChoice.IsEmpty();
        log.Line("%ls: before %ls, %hs%ls%hs, after %ls%hs%ls%hs", type.extension, before.c_str(), lead, middle, tail,
                 after.c_str(), ownChoiceWins ? ", but this account's own choice \"" : "", ownChoice.c_str(),
                 ownChoiceWins ? "\" opens it" : "");
        everyTypeDone = everyTypeDone && done;
    }
    const ZRegistrationUpdate update =
        editorSafe && AssociatesAny(request) ? ZRegistrationUpdate::write : ZRegistrationUpdate::takeAway;
    if (!UpdateRegistration(AssociatedTypes(), applicationDescription.c_str(), location.path, update)) {
        registered = false;
        registrationError = GetLastError();
    }
    // What the registration lists after the run, and why it is not in step.
    const ZString registration = RegistrationText(ReadRegistration());
    if (registered)
        log.Line("registration: %ls", registration.c_str());
    else
        log.Line("registration: %ls, not in step (error %ls)", registration.c_str(),
                 ZErrorText(registrationError).text);
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return everyTypeDone && registered;
}
