// The association mutex of a run with the registry seam. It is the scratch
// key's own (SeamedMutex.h). Before the run waits for it, the seam sets
// <events>.waiting; GLYPHASSOC_SEAM_LOCK_WAIT=ms shortens that wait.
//
// GLYPHASSOC_SEAM_ACCOUNT makes the run one of the accounts that meet on a
// real machine, and the mutex's security then works as Windows' does, which
// Wine does not enforce:
//   system         LocalSystem, as an installer's service runs;
//   administrator  an elevated administrator, as the dialog or a setup runs;
//   user           a standard user.
// A mutex the run makes gets the security that the program asks for, or
// that account's default one, with that account's default owner; opening
// one that exists is granted only the rights its access list gives the
// account; reading its owner reads the one it was made with; the run's
// token names the account's default owner.
#include "MutexSeam.h"

#include <aclapi.h>
#include <sddl.h>

#include <wchar.h>

#include "ImportPatch.h"
#include "SeamedMutex.h"

namespace {

struct Account {
    const wchar_t* name;
    const wchar_t* owner;           // the default owner of what it makes
    const wchar_t* defaultSecurity; // the access list it gives what it makes
    const wchar_t* sids[5];         // the groups in its token, itself included
};

const wchar_t* const administratorSid = L"S-1-5-21-1004336348-1177238915-682003330-500";
const wchar_t* const userSid = L"S-1-5-21-1004336348-1177238915-682003330-1001";

// Windows' defaults: LocalSystem's access list grants the Administrators
// only reading and waiting; an elevated administrator's objects belong to
// the Administrators.
const Account accounts[] = {
    {L"system", L"SY", L"D:(A;;GA;;;SY)(A;;GRGX;;;BA)", {L"SY", L"BA", L"WD", L"AU", nullptr}},
    {L"administrator", L"BA", L"D:(A;;GA;;;BA)(A;;GA;;;SY)", {administratorSid, L"BA", L"WD", L"AU", L"BU"}},
    {L"user",
     userSid,
     L"D:(A;;GA;;;S-1-5-21-1004336348-1177238915-682003330-1001)(A;;GA;;;SY)",
     {userSid, L"WD", L"AU", L"BU", nullptr}},
};

const Account* account = nullptr;
wchar_t root[512] = {};
DWORD lockWait = 0; // 0: the program's own
void (*signal)(const wchar_t*) = nullptr;
HANDLE lock = nullptr;
HANDLE lockSecurity = nullptr; // the named memory that keeps the mutex's security
wchar_t lockName[128] = {};
const char* lockTaken = "never";

decltype(&CreateMutexExW) realCreateMutexEx = nullptr;
decltype(&WaitForSingleObject) realWaitForSingleObject = nullptr;
decltype(&GetSecurityInfo) realGetSecurityInfo = nullptr;
decltype(&GetTokenInformation) realGetTokenInformation = nullptr;

// The SID that SDDL names by its abbreviation or in full; LocalFree frees it.
PSID Sid(const wchar_t* text)
{
    PSID sid = nullptr;
    ConvertStringSidToSidW(text, &sid);
    return sid;
}

bool AccountHas(PSID sid)
{
    for (const wchar_t* text : account->sids) {
        if (!text)
            continue;
        PSID own = Sid(text);
        const bool same = own && EqualSid(own, sid);
        LocalFree(own);
        if (same)
            return true;
    }
    return false;
}

// The rights that the security grants the account, as Windows' access check
// gives them: its owner may read and change the security, and the access
// list's entries, in their order, deny or allow the rest.
DWORD GrantedRights(const wchar_t* sddl, DWORD wanted)
{
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &security, nullptr))
        return 0;
    DWORD granted = 0;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (GetSecurityDescriptorOwner(security, &owner, &defaulted) && owner && AccountHas(owner))
        granted |= READ_CONTROL | WRITE_DAC;
    BOOL present = FALSE;
    PACL list = nullptr;
    GetSecurityDescriptorDacl(security, &present, &list, &defaulted);
    if (!present || !list) {
        granted = MUTEX_ALL_ACCESS;
    } else {
        GENERIC_MAPPING mutexMapping{STANDARD_RIGHTS_READ | MUTEX_MODIFY_STATE, STANDARD_RIGHTS_WRITE,
                                     STANDARD_RIGHTS_EXECUTE | SYNCHRONIZE, MUTEX_ALL_ACCESS};
        DWORD denied = 0;
        for (DWORD i = 0; i < list->AceCount; ++i) {
            ACCESS_ALLOWED_ACE* entry = nullptr;
            if (!GetAce(list, i, reinterpret_cast<void**>(&entry)) || (entry->Header.AceFlags & INHERIT_ONLY_ACE) ||
                !AccountHas(&entry->SidStart))
                continue;
            DWORD rights = entry->Mask;
            MapGenericMask(&rights, &mutexMapping);
            if (entry->Header.AceType == ACCESS_DENIED_ACE_TYPE)
                denied |= rights & ~granted;
            else if (entry->Header.AceType == ACCESS_ALLOWED_ACE_TYPE)
                granted |= rights & ~denied;
        }
    }
    LocalFree(security);
    return granted & wanted;
}

// Keeps the security of the mutex this run made: the program's, or the
// account's default access list, with the account's default owner.
void KeepSecurity(const wchar_t* scratchName, const SECURITY_ATTRIBUTES* attributes)
{
    wchar_t securityName[720];
    MutexSecurityName(scratchName, securityName);
    lockSecurity = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      mutexSecurityChars * sizeof(wchar_t), securityName);
    auto* kept = static_cast<wchar_t*>(MapViewOfFile(lockSecurity, FILE_MAP_WRITE, 0, 0, 0));
    if (!kept)
        return;
    wchar_t* list = nullptr;
    if (attributes && attributes->lpSecurityDescriptor)
        ConvertSecurityDescriptorToStringSecurityDescriptorW(attributes->lpSecurityDescriptor, SDDL_REVISION_1,
                                                             DACL_SECURITY_INFORMATION, &list, nullptr);
    _snwprintf(kept, mutexSecurityChars - 1, L"O:%ls%ls", account->owner, list ? list : account->defaultSecurity);
    LocalFree(list);
    UnmapViewOfFile(kept);
}

// The security of the mutex as its maker kept it; empty when no one did
// (a maker without an account: every opener is let in, as Wine does).
void KeptSecurity(const wchar_t* scratchName, wchar_t (&sddl)[mutexSecurityChars])
{
    sddl[0] = L'\0';
    wchar_t securityName[720];
    MutexSecurityName(scratchName, securityName);
    lockSecurity = OpenFileMappingW(FILE_MAP_READ, FALSE, securityName);
    const auto* kept = static_cast<const wchar_t*>(MapViewOfFile(lockSecurity, FILE_MAP_READ, 0, 0, 0));
    if (!kept)
        return;
    lstrcpynW(sddl, kept, mutexSecurityChars);
    UnmapViewOfFile(kept);
}

HANDLE WINAPI CreateScratchMutex(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags, DWORD access)
{
    if (!name)
        return realCreateMutexEx(attributes, name, flags, access);
    lstrcpynW(lockName, name, 128);
    wchar_t scratchName[700];
    ScratchMutexName(name, root, scratchName);
    HANDLE mutex = realCreateMutexEx(attributes, scratchName, flags, access);
    const DWORD error = GetLastError();
    if (account && mutex && error != ERROR_ALREADY_EXISTS) {
        KeepSecurity(scratchName, attributes);
    } else if (account && mutex) {
        wchar_t sddl[mutexSecurityChars];
        KeptSecurity(scratchName, sddl);
        if (sddl[0] && GrantedRights(sddl, access) != access) {
            CloseHandle(mutex);
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
    }
    lock = mutex;
    SetLastError(error);
    return mutex;
}

DWORD WINAPI GetObjectSecurity(HANDLE object, SE_OBJECT_TYPE type, SECURITY_INFORMATION parts, PSID* owner, PSID* group,
                               PACL* list, PACL* auditList, PSECURITY_DESCRIPTOR* security)
{
    wchar_t sddl[mutexSecurityChars] = {};
    const auto* kept = account && object == lock && lockSecurity
                           ? static_cast<const wchar_t*>(MapViewOfFile(lockSecurity, FILE_MAP_READ, 0, 0, 0))
                           : nullptr;
    if (!kept)
        return realGetSecurityInfo(object, type, parts, owner, group, list, auditList, security);
    lstrcpynW(sddl, kept, mutexSecurityChars);
    UnmapViewOfFile(kept);
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, security, nullptr))
        return GetLastError();
    BOOL defaulted = FALSE;
    BOOL present = FALSE;
    if (owner)
        GetSecurityDescriptorOwner(*security, owner, &defaulted);
    if (list)
        GetSecurityDescriptorDacl(*security, &present, list, &defaulted);
    return ERROR_SUCCESS;
}

BOOL WINAPI GetTokenFacts(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID facts, DWORD size, PDWORD needed)
{
    if (!account || kind != TokenOwner)
        return realGetTokenInformation(token, kind, facts, size, needed);
    PSID owner = Sid(account->owner);
    const DWORD sidSize = GetLengthSid(owner);
    *needed = sizeof(TOKEN_OWNER) + sidSize;
    const BOOL fits = size >= *needed;
    if (fits) {
        auto* tokenOwner = static_cast<TOKEN_OWNER*>(facts);
        tokenOwner->Owner = tokenOwner + 1;
        CopySid(sidSize, tokenOwner->Owner, owner);
    }
    LocalFree(owner);
    if (!fits)
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return fits;
}

// Says how the run came to hold the association mutex: at once, after
// another run let go of it, from a run that ended holding it, or not at all.
DWORD WINAPI WaitForObject(HANDLE object, DWORD milliseconds)
{
    if (object != lock || !lock)
        return realWaitForSingleObject(object, milliseconds);
    // The run tries it at once first, and waits only when that fails.
    if (milliseconds == 0) {
        const DWORD result = realWaitForSingleObject(object, 0);
        if (result == WAIT_OBJECT_0)
            lockTaken = "at once";
        if (result == WAIT_ABANDONED)
            lockTaken = "abandoned";
        return result;
    }
    signal(L".waiting");
    const DWORD result = realWaitForSingleObject(object, lockWait ? lockWait : milliseconds);
    if (result == WAIT_OBJECT_0)
        lockTaken = "after another run";
    if (result == WAIT_ABANDONED)
        lockTaken = "abandoned";
    return result;
}

} // namespace

bool SeamTheMutex(const wchar_t* scratchRoot, DWORD wait, void (*signalEvent)(const wchar_t*))
{
    lstrcpynW(root, scratchRoot, 512);
    lockWait = wait;
    signal = signalEvent;
    wchar_t name[32] = {};
    GetEnvironmentVariableW(L"GLYPHASSOC_SEAM_ACCOUNT", name, 32);
    for (const Account& known : accounts) {
        if (!wcscmp(name, known.name))
            account = &known;
    }
    return (!name[0] || account) &&
           WrapImport("kernel32.dll", "CreateMutexExW", realCreateMutexEx, CreateScratchMutex) &&
           WrapImport("kernel32.dll", "WaitForSingleObject", realWaitForSingleObject, WaitForObject) &&
           WrapImport("advapi32.dll", "GetSecurityInfo", realGetSecurityInfo, GetObjectSecurity) &&
           WrapImport("advapi32.dll", "GetTokenInformation", realGetTokenInformation, GetTokenFacts);
}

const wchar_t* SeamedLockName()
{
    return lockName;
}

const char* SeamedLockTaken()
{
    return lockTaken;
}
