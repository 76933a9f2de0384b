#include "AssociationLock.h"

#include <aclapi.h>
#include <sddl.h>

namespace {

// The rights a run uses on the mutex: waiting for it, releasing it, and
// reading who made it. Asking for no more lets a run open a mutex that an
// older run made with an account's default security too: LocalSystem's
// grants Administrators reading and waiting, which include these.
constexpr DWORD lockRights = SYNCHRONIZE | MUTEX_MODIFY_STATE | READ_CONTROL;

// Only SYSTEM (an installer's service) and Administrators (an elevated
// installer or the dialog) may take the mutex: a standard user could
// otherwise hold it and stop every install. Whoever makes it first sets it.
constexpr const wchar_t* lockSecurity = L"D:P(A;;0x120001;;;SY)(A;;0x120001;;;BA)";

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
    bool trusted = IsWellKnownSid(owner, WinLocalSystemSid) || IsWellKnownSid(owner, WinBuiltinAdministratorsSid);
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

// The mutex, made by this run with lockSecurity or opened, with lockRights;
// null with the last error set when it cannot be had.
HANDLE MakeOrOpenMutex()
{
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(lockSecurity, SDDL_REVISION_1,
                                                              &attributes.lpSecurityDescriptor, nullptr))
        return nullptr;
    HANDLE mutex = CreateMutexExW(&attributes, associationMutexName, 0, lockRights);
    const DWORD error = GetLastError();
    LocalFree(attributes.lpSecurityDescriptor);
    SetLastError(error);
    return mutex;
}

} // namespace

ZAssociationLock::ZAssociationLock() : mutex(MakeOrOpenMutex())
{
    if (!mutex) {
        error = GetLastError();
        return;
    }
    // A mutex that an untrusted account made is never waited for: its maker
    // could hold it for ever, and with it every install and removal.
    if (GetLastError() == ERROR_ALREADY_EXISTS && !OwnedByATrustedAccount(mutex)) {
        outcome = ZLockOutcome::untrusted;
        return;
    }
    // A run that was killed while it held the mutex leaves it abandoned: it is
    // then this run's, and the unfinished marks that run left say what to finish.
    DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited == WAIT_TIMEOUT) {
        const DWORD started = GetTickCount();
        waited = WaitForSingleObject(mutex, associationLockWaitMs);
        waitedMs = GetTickCount() - started;
        outcome = ZLockOutcome::takenAfterWaiting;
    } else {
        outcome = ZLockOutcome::takenAtOnce;
    }
    if (waited == WAIT_ABANDONED) {
        outcome = ZLockOutcome::takenAbandoned;
    } else if (waited == WAIT_TIMEOUT) {
        outcome = ZLockOutcome::givenUp;
    } else if (waited != WAIT_OBJECT_0) {
        error = GetLastError();
        outcome = ZLockOutcome::failed;
    }
}

ZAssociationLock::~ZAssociationLock()
{
    // Released before its handle is closed: closing does not release a held
    // mutex, and another run waiting for it would wait until this thread ends.
    if (IsHeld())
        ReleaseMutex(mutex);
    if (mutex)
        CloseHandle(mutex);
}
