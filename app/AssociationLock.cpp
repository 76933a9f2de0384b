#include "AssociationLock.h"

ZAssociationLock::ZAssociationLock() : mutex(CreateMutexW(nullptr, FALSE, associationMutexName))
{
    if (!mutex)
        return;
    // A run that was killed while it held the mutex leaves it abandoned: it is
    // then this run's, and the unfinished marks that run left say what to finish.
    const DWORD waited = WaitForSingleObject(mutex, associationLockWaitMs);
    held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

ZAssociationLock::~ZAssociationLock()
{
    // Released before its handle is closed: closing does not release a held
    // mutex, and another run waiting for it would wait until this thread ends.
    if (held)
        ReleaseMutex(mutex);
    if (mutex)
        CloseHandle(mutex);
}
