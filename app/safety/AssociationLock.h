#pragma once

#include <windows.h>

// The mutex that a run of the utility holds while it reads and changes the
// managed types. The machine's classes are shared by every account and
// session, so the name is in the Global namespace, and SYSTEM and the
// Administrators may take it whichever of them made it. An installer may
// wait for it too.
constexpr const wchar_t* associationMutexName = L"Global\\Glyphix4.FileAssociations";

// How long a run waits for another to let go of the mutex before it gives up.
// A request takes well under a second; a holder that keeps it for a minute
// is stuck, and an installer's own time-out should not be spent on it.
constexpr DWORD associationLockWaitMs = 60 * 1000;

// How a run came to hold the association mutex, or why it does not.
enum class ZLockOutcome {
    takenAtOnce,
    takenAfterWaiting,
    takenAbandoned, // from a run that ended while it held it
    givenUp,        // another run kept it for associationLockWaitMs
    untrusted,      // an account other than SYSTEM, the Administrators or the run's own made it
    failed          // it could not be made or opened
};

// Holds the association mutex from its construction to its destruction,
// when it could take it in time.
class ZAssociationLock {
public:
    ZAssociationLock();
    ~ZAssociationLock();
    ZAssociationLock(const ZAssociationLock&) = delete;
    ZAssociationLock& operator=(const ZAssociationLock&) = delete;

    bool IsHeld() const
    {
        return outcome == ZLockOutcome::takenAtOnce || outcome == ZLockOutcome::takenAfterWaiting ||
               outcome == ZLockOutcome::takenAbandoned;
    }
    ZLockOutcome Outcome() const { return outcome; }
    // How long the run waited for another to let go of it.
    DWORD WaitedMs() const { return waitedMs; }
    // Why the mutex could not be made or opened.
    DWORD Error() const { return error; }

private:
    HANDLE mutex = nullptr;
    ZLockOutcome outcome = ZLockOutcome::failed;
    DWORD waitedMs = 0;
    DWORD error = ERROR_SUCCESS;
};
