#pragma once

#include <windows.h>

// The lock that a run of the utility holds while it reads and changes the
// managed types: a mutex in a private namespace that only SYSTEM and the
// Administrators can make or enter. The machine's classes are shared by
// every account and session, and so is the namespace. An installer may take
// its turn in it too (its names: the namespace associationNamespaceName,
// bounded by the Administrators' SID, and the mutex associationLockName in
// it).
constexpr const wchar_t* associationNamespaceName = L"Glyphix4";
constexpr const wchar_t* associationLockName = L"Glyphix4\\FileAssociations";

// The mutex that older versions, and installers written for them, take
// their turn with. In the Global namespace anyone may make an object of any
// name, so a run holds it beside the lock when it can, and passes by one
// that another program made.
constexpr const wchar_t* associationMutexName = L"Global\\Glyphix4.FileAssociations";

// How long a run waits for another to let go of the lock, and then of the
// older versions' mutex, before it gives up.
// A request takes well under a second; a holder that keeps it for a minute
// is stuck, and an installer's own time-out should not be spent on it.
constexpr DWORD associationLockWaitMs = 60 * 1000;

// How a run came to hold the lock, or why it does not; the later of two
// outcomes is the one told.
enum class ZLockOutcome {
    takenAtOnce,
    takenAfterWaiting,
    takenAbandoned, // from a run that ended while it held it
    givenUp,        // another run kept it for associationLockWaitMs
    untrusted,      // an account other than SYSTEM, the Administrators or the run's own made it
    failed          // it could not be made or opened
};

// Holds the lock from its construction to its destruction, when it could
// take it in time.
class ZAssociationLock {
public:
    ZAssociationLock();
    ~ZAssociationLock();
    ZAssociationLock(const ZAssociationLock&) = delete;
    ZAssociationLock& operator=(const ZAssociationLock&) = delete;

    bool IsHeld() const { return outcome <= ZLockOutcome::takenAbandoned; }
    ZLockOutcome Outcome() const { return outcome; }
    // How long the run waited for another to let go of it.
    DWORD WaitedMs() const { return waitedMs; }
    // Why the lock could not be made or opened.
    DWORD Error() const { return error; }
    // Whether an object of the older versions' name was another program's,
    // and so passed by.
    bool PassedOlderName() const { return olderPassedBy; }

private:
    HANDLE lockNamespace = nullptr;
    // The lock, and the older versions' mutex.
    HANDLE mutexes[2] = {};
    bool held[2] = {};
    ZLockOutcome outcome = ZLockOutcome::takenAtOnce;
    DWORD waitedMs = 0;
    DWORD error = ERROR_SUCCESS;
    bool olderPassedBy = false;
};
