#include "AssociationLock.h"

namespace {

// The mutex, made by this run or opened. CreateMutexW asks for every right
// on a mutex that exists, and the default security of one made by another
// account (an installer's service running as LocalSystem beside an
// administrator's run) grants only waiting and releasing: Windows then
// answers ERROR_ACCESS_DENIED, and the mutex is opened with those two
// rights. Between the two calls its last holder may close it.
HANDLE MakeOrOpenMutex()
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        HANDLE mutex = CreateMutexW(nullptr, FALSE, associationMutexName);
        if (mutex || GetLastError() != ERROR_ACCESS_DENIED)
            return mutex;
        mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, associationMutexName);
        if (mutex || GetLastError() != ERROR_FILE_NOT_FOUND)
            return mutex;
    }
    return nullptr;
}

} // namespace

ZAssociationLock::ZAssociationLock() : mutex(MakeOrOpenMutex())
{
    if (!mutex) {
        error = GetLastError();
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
