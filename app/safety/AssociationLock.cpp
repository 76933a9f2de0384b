#include "AssociationLock.h"

#include <aclapi.h>
#include <sddl.h>

#include "KnownSids.h"

namespace {

// The rights a run uses on a mutex: waiting for it, releasing it, and
// reading who made it. Asking for no more lets a run open a mutex that an
// older run made with an account's default security too: LocalSystem's
// grants Administrators reading and waiting, which include these.
constexpr DWORD lockRights = SYNCHRONIZE | MUTEX_MODIFY_STATE | READ_CONTROL;

// Only SYSTEM (an installer's service) and Administrators (an elevated
// installer or the dialog) may open what a run makes, whoever of them makes
// it first: the lock's namespace (which could otherwise be opened from
// outside its boundary), and the mutexes.
constexpr const wchar_t* lockSecurity = L"D:P(A;;GA;;;SY)(A;;GA;;;BA)";


// True when the account that owns the object is one whose run may hold the
// lock: SYSTEM, the Administrators, or this run's own account, as the owner
// of what this run makes.
bool OwnedByATrustedAccount(HANDLE object)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR security = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &security) != ERROR_SUCCESS)
        return false;
    bool trusted = IsSid(owner, localSystem) || IsSid(owner, administrators);
    HANDLE token = nullptr;
    if (!trusted && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        union {
            TOKEN_OWNER owner;
            BYTE bytes[sizeof(TOKEN_OWNER) + SECURITY_MAX_SID_SIZE];
        } own{};
        DWORD size = 0;
        trusted = GetTokenInformation(token, TokenOwner, &own, sizeof own, &size) && EqualSid(owner, own.owner.Owner);
        CloseHandle(token);
    }
    LocalFree(security);
    return trusted;
}

// The lock's namespace, made by this run or entered; null with the last
// error set when it cannot be had. Of two runs that make it at once, one
// makes it, and the other finds it there and opens it; one that is gone
// between the two calls (its last handle closed) is made anew. A caller
// outside the boundary cannot make it, and the namespace's security keeps
// it from opening it. It lives as long as a handle to it is open, as every
// named object does; each run keeps its own until it has let go of the
// mutex, so one that makes it anew finds no run in an older one.
HANDLE MakeOrEnterNamespace(SECURITY_ATTRIBUTES* security)
{
    HANDLE entered = nullptr;
    HANDLE boundary = CreateBoundaryDescriptorW(associationNamespaceName, 0);
    // The boundary is the Administrators' SID: in the token of an elevated
    // administrator and in LocalSystem's, never in a standard user's, and
    // enabled in no administrator's token that is not elevated.
    if (boundary && AddSIDToBoundaryDescriptor(&boundary, AsSid(administrators))) {
        for (int tries = 0; tries < 3 && !entered; ++tries) {
            entered = CreatePrivateNamespaceW(security, boundary, associationNamespaceName);
            if (entered || GetLastError() != ERROR_ALREADY_EXISTS)
                break;
            entered = OpenPrivateNamespaceW(boundary, associationNamespaceName);
        }
    }
    const DWORD error = GetLastError();
    if (boundary)
        DeleteBoundaryDescriptor(boundary);
    SetLastError(error);
    return entered;
}

// Waits for the mutex for at most wait ms, adding the time waited to
// waitedMs; how the run came to hold it, or why not (error then says why).
ZLockOutcome Take(HANDLE mutex, DWORD wait, DWORD& waitedMs, DWORD& error)
{
    // A run that was killed while it held the mutex leaves it abandoned: it is
    // then this run's, and the unfinished marks that run left say what to finish.
    ZLockOutcome taken = ZLockOutcome::takenAtOnce;
    DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited == WAIT_TIMEOUT) {
        const DWORD started = GetTickCount();
        waited = WaitForSingleObject(mutex, wait);
        waitedMs += GetTickCount() - started;
        taken = ZLockOutcome::takenAfterWaiting;
    }
    if (waited == WAIT_ABANDONED)
        return ZLockOutcome::takenAbandoned;
    if (waited == WAIT_TIMEOUT)
        return ZLockOutcome::givenUp;
    if (waited != WAIT_OBJECT_0) {
        error = GetLastError();
        return ZLockOutcome::failed;
    }
    return taken;
}

} // namespace

ZAssociationLock::ZAssociationLock()
{
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(lockSecurity, SDDL_REVISION_1,
                                                              &attributes.lpSecurityDescriptor, nullptr)) {
        error = GetLastError();
        outcome = ZLockOutcome::failed;
        return;
    }
    // Every Windows since Vista has private namespaces. Wine 8 has not: its
    // kernel32 exports none of these functions but a CreateBoundaryDescriptorW
    // that fails, and a call to an import it lacks ends the process. There,
    // where every process is the one account, the older versions' mutex is
    // the lock.
    const bool namespaces = GetProcAddress(GetModuleHandleA("kernel32"), "CreatePrivateNamespaceW") != nullptr;
    if (namespaces && !(lockNamespace = MakeOrEnterNamespace(&attributes))) {
        error = GetLastError();
        outcome = ZLockOutcome::failed;
    }
    // Then the older versions' mutex, so that their runs, and installers that
    // take their turn with it, wait for this one and it for them.
    for (int i = namespaces ? 0 : 1; i < 2 && IsHeld(); ++i) {
        HANDLE& mutex = mutexes[i];
        mutex = CreateMutexExW(&attributes, i ? associationMutexName : associationLockName, 0, lockRights);
        const bool found = GetLastError() == ERROR_ALREADY_EXISTS;
        const bool isLock = i == 0 || !namespaces;
        if (!mutex && isLock) {
            error = GetLastError();
            outcome = ZLockOutcome::failed;
        } else if (!mutex || (i == 1 && found && !OwnedByATrustedAccount(mutex))) {
            // In the Global namespace anyone may make an object of that name,
            // of any kind. Its maker could hold it for ever, and with it
            // every install and removal: beside the lock it is passed by,
            // and without one this run has no turn.
            if (isLock)
                outcome = ZLockOutcome::untrusted;
            else
                olderPassedBy = true;
        } else {
            const ZLockOutcome taken = Take(mutex, associationLockWaitMs, waitedMs, error);
            held[i] = taken <= ZLockOutcome::takenAbandoned;
            if (taken > outcome)
                outcome = taken;
        }
    }
    LocalFree(attributes.lpSecurityDescriptor);
}

ZAssociationLock::~ZAssociationLock()
{
    // Released before their handles are closed: closing does not release a
    // held mutex, and another run waiting for it would wait until this thread
    // ends. The namespace goes last.
    for (int i = 2; i-- > 0;) {
        if (held[i])
            ReleaseMutex(mutexes[i]);
        if (mutexes[i])
            CloseHandle(mutexes[i]);
    }
    if (lockNamespace)
        ClosePrivateNamespace(lockNamespace, 0);
}
