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
//
// Private namespaces, which Wine 8 lacks (its kernel32 exports no
// CreatePrivateNamespaceW, and calling the program's import of it ends the
// process), work as Windows documents them: a namespace is told apart by its
// alias and its boundary; only a caller whose token holds every SID of the
// boundary can make one ("the caller must be within the boundary"), and one
// that exists cannot be made again (ERROR_ALREADY_EXISTS); opening one is
// granted as its security grants the account (any account, without that
// security); it lives as long as a handle to it; the program's objects
// named <alias>\<name> are made in the namespace of that alias it holds.
// Without an account the run is Wine's one user, an administrator.
// GLYPHASSOC_SEAM_NAMESPACES=missing makes the system lack them, as Wine 8
// does: GetProcAddress finds no CreatePrivateNamespaceW.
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
bool namespacesMissing = false;

// The named mutexes of the run, the lock first: the named memory that keeps
// each one's security, and how the run came to hold it.
struct SeamedLock {
    HANDLE mutex;
    HANDLE security;
    wchar_t name[128];
    const char* taken;
};
SeamedLock locks[4] = {};
int lockCount = 0;

// The namespaces the run holds: the handle, its alias and boundary.
struct HeldNamespace {
    HANDLE handle;
    wchar_t alias[64];
    wchar_t boundary[256];
    wchar_t instance[16];
};
HeldNamespace namespaces[4] = {};

// A boundary descriptor: "<name>:<SID>,<SID>".
struct Boundary {
    wchar_t text[256];
};

SeamedLock* LockOf(HANDLE object)
{
    for (int i = 0; i < lockCount; ++i) {
        if (object && locks[i].mutex == object)
            return &locks[i];
    }
    return nullptr;
}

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

// Keeps in the named memory the security of an object this run made: the
// program's, or the account's default access list, with the account's
// default owner.
void KeepSecurity(HANDLE memory, const SECURITY_ATTRIBUTES* attributes)
{
    auto* kept = static_cast<wchar_t*>(MapViewOfFile(memory, FILE_MAP_WRITE, 0, 0, 0));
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

// The security that the named memory keeps; empty when no one kept one
// (a maker without an account: every opener is let in, as Wine does).
void KeptSecurity(HANDLE memory, wchar_t (&sddl)[mutexSecurityChars])
{
    sddl[0] = L'\0';
    const auto* kept = static_cast<const wchar_t*>(MapViewOfFile(memory, FILE_MAP_READ, 0, 0, 0));
    if (!kept)
        return;
    lstrcpynW(sddl, kept, mutexSecurityChars);
    UnmapViewOfFile(kept);
}

HANDLE MakeMemory(const wchar_t* name)
{
    return CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, mutexSecurityChars * sizeof(wchar_t),
                              name);
}

// The scratch name of the program's mutex: one named <alias>\<name> is in the
// namespace of that alias that the run holds; false when it holds none.
bool ScratchNameOf(const wchar_t* name, wchar_t (&scratchName)[700])
{
    const wchar_t* slash = wcschr(name, L'\\');
    const size_t prefix = slash ? static_cast<size_t>(slash - name) : 0;
    if (!slash || (prefix == 6 && !wcsncmp(name, L"Global", 6)) || (prefix == 5 && !wcsncmp(name, L"Local", 5))) {
        ScratchMutexName(name, root, scratchName);
        return true;
    }
    for (const HeldNamespace& held : namespaces) {
        if (held.handle && wcslen(held.alias) == prefix && !wcsncmp(held.alias, name, prefix)) {
            ScratchNamespaceName(held.alias, held.boundary, held.instance, slash + 1, root, scratchName);
            return true;
        }
    }
    return false;
}

HANDLE WINAPI CreateScratchMutex(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags, DWORD access)
{
    wchar_t scratchName[700];
    if (!name || !ScratchNameOf(name, scratchName))
        return realCreateMutexEx(attributes, name, flags, access);
    HANDLE mutex = realCreateMutexEx(attributes, scratchName, flags, access);
    const DWORD error = GetLastError();
    HANDLE security = nullptr;
    wchar_t securityName[720];
    MutexSecurityName(scratchName, securityName);
    if (account && mutex && error != ERROR_ALREADY_EXISTS) {
        security = MakeMemory(securityName);
        KeepSecurity(security, attributes);
    } else if (account && mutex) {
        security = OpenFileMappingW(FILE_MAP_READ, FALSE, securityName);
        wchar_t sddl[mutexSecurityChars];
        KeptSecurity(security, sddl);
        if (sddl[0] && GrantedRights(sddl, access) != access) {
            CloseHandle(mutex);
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
    }
    if (mutex && lockCount < 4) {
        SeamedLock& lock = locks[lockCount++];
        lock.mutex = mutex;
        lock.security = security;
        lstrcpynW(lock.name, name, 128);
        lock.taken = "never";
    }
    SetLastError(error);
    return mutex;
}

FARPROC WINAPI FindFunction(HMODULE module, LPCSTR name);

HANDLE WINAPI CreateBoundary(LPCWSTR name, ULONG)
{
    auto* boundary = new Boundary{};
    _snwprintf(boundary->text, 255, L"%ls:", name);
    return boundary;
}

BOOL WINAPI AddSidToBoundary(HANDLE* boundary, PSID sid)
{
    Boundary* text = static_cast<Boundary*>(*boundary);
    wchar_t* sidText = nullptr;
    if (!ConvertSidToStringSidW(sid, &sidText))
        return FALSE;
    const size_t used = wcslen(text->text);
    _snwprintf(text->text + used, 255 - used, L"%ls%ls", text->text[used - 1] == L':' ? L"" : L",", sidText);
    LocalFree(sidText);
    return TRUE;
}

VOID WINAPI DeleteBoundary(HANDLE boundary)
{
    delete static_cast<Boundary*>(boundary);
}

// Whether the account's token holds every SID of the boundary.
bool WithinBoundary(const Boundary* boundary)
{
    if (!account)
        return true;
    wchar_t sids[256];
    lstrcpynW(sids, wcschr(boundary->text, L':') + 1, 256);
    for (wchar_t* sidText = sids; *sidText;) {
        wchar_t* end = wcschr(sidText, L',');
        if (end)
            *end = L'\0';
        PSID sid = Sid(sidText);
        const bool has = sid && AccountHas(sid);
        LocalFree(sid);
        if (!has)
            return false;
        sidText = end ? end + 1 : sidText + wcslen(sidText);
    }
    return true;
}

HANDLE HoldNamespace(HANDLE handle, const Boundary* boundary, LPCWSTR alias)
{
    for (HeldNamespace& held : namespaces) {
        if (!held.handle) {
            held.handle = handle;
            lstrcpynW(held.alias, alias, 64);
            lstrcpynW(held.boundary, boundary->text, 256);
            if (const auto* kept = static_cast<const wchar_t*>(MapViewOfFile(handle, FILE_MAP_READ, 0, 0, 0))) {
                lstrcpynW(held.instance, kept + namespaceInstanceAt, 16);
                UnmapViewOfFile(kept);
            }
            break;
        }
    }
    return handle;
}

HANDLE WINAPI CreateNamespace(LPSECURITY_ATTRIBUTES attributes, LPVOID boundaryDescriptor, LPCWSTR alias)
{
    const auto* boundary = static_cast<const Boundary*>(boundaryDescriptor);
    if (!WithinBoundary(boundary)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    wchar_t name[700];
    ScratchNamespaceName(alias, boundary->text, L"", L"", root, name);
    HANDLE memory = MakeMemory(name);
    if (memory && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(memory);
        SetLastError(ERROR_ALREADY_EXISTS);
        return nullptr;
    }
    if (memory && account)
        KeepSecurity(memory, attributes);
    if (auto* kept = static_cast<wchar_t*>(MapViewOfFile(memory, FILE_MAP_WRITE, 0, 0, 0))) {
        _snwprintf(kept + namespaceInstanceAt, 15, L"%lu", GetCurrentProcessId());
        UnmapViewOfFile(kept);
    }
    return memory ? HoldNamespace(memory, boundary, alias) : nullptr;
}

HANDLE WINAPI OpenNamespace(LPVOID boundaryDescriptor, LPCWSTR alias)
{
    const auto* boundary = static_cast<const Boundary*>(boundaryDescriptor);
    wchar_t name[700];
    ScratchNamespaceName(alias, boundary->text, L"", L"", root, name);
    HANDLE memory = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
    if (!memory) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    wchar_t sddl[mutexSecurityChars];
    KeptSecurity(memory, sddl);
    if (account && sddl[0] && !GrantedRights(sddl, MUTEX_ALL_ACCESS)) {
        CloseHandle(memory);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return HoldNamespace(memory, boundary, alias);
}

BOOLEAN WINAPI CloseNamespace(HANDLE handle, ULONG)
{
    for (HeldNamespace& held : namespaces) {
        if (held.handle == handle)
            held.handle = nullptr;
    }
    return CloseHandle(handle);
}

decltype(&GetProcAddress) realGetProcAddress = nullptr;

FARPROC WINAPI FindFunction(HMODULE module, LPCSTR name)
{
    if (HIWORD(reinterpret_cast<ULONG_PTR>(name)) && !strcmp(name, "CreatePrivateNamespaceW"))
        return namespacesMissing ? nullptr : reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(CreateNamespace));
    return realGetProcAddress(module, name);
}

DWORD WINAPI GetObjectSecurity(HANDLE object, SE_OBJECT_TYPE type, SECURITY_INFORMATION parts, PSID* owner, PSID* group,
                               PACL* list, PACL* auditList, PSECURITY_DESCRIPTOR* security)
{
    const SeamedLock* lock = LockOf(object);
    wchar_t sddl[mutexSecurityChars] = {};
    if (account && lock && lock->security)
        KeptSecurity(lock->security, sddl);
    if (!sddl[0])
        return realGetSecurityInfo(object, type, parts, owner, group, list, auditList, security);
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
    SeamedLock* lock = LockOf(object);
    if (!lock)
        return realWaitForSingleObject(object, milliseconds);
    // The run tries it at once first, and waits only when that fails.
    if (milliseconds == 0) {
        const DWORD result = realWaitForSingleObject(object, 0);
        if (result == WAIT_OBJECT_0)
            lock->taken = "at once";
        if (result == WAIT_ABANDONED)
            lock->taken = "abandoned";
        return result;
    }
    signal(L".waiting");
    const DWORD result = realWaitForSingleObject(object, lockWait ? lockWait : milliseconds);
    if (result == WAIT_OBJECT_0)
        lock->taken = "after another run";
    if (result == WAIT_ABANDONED)
        lock->taken = "abandoned";
    return result;
}

decltype(&CreateBoundaryDescriptorW) realCreateBoundary = nullptr;
decltype(&AddSIDToBoundaryDescriptor) realAddSid = nullptr;
decltype(&DeleteBoundaryDescriptor) realDeleteBoundary = nullptr;
decltype(&CreatePrivateNamespaceW) realCreateNamespace = nullptr;
decltype(&OpenPrivateNamespaceW) realOpenNamespace = nullptr;
decltype(&ClosePrivateNamespace) realCloseNamespace = nullptr;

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
    wchar_t functions[16] = {};
    GetEnvironmentVariableW(L"GLYPHASSOC_SEAM_NAMESPACES", functions, 16);
    namespacesMissing = !wcscmp(functions, L"missing");
    return (!name[0] || account) &&
           WrapImport("kernel32.dll", "GetProcAddress", realGetProcAddress, FindFunction) &&
           WrapImport("kernel32.dll", "CreateBoundaryDescriptorW", realCreateBoundary, CreateBoundary) &&
           WrapImport("kernel32.dll", "AddSIDToBoundaryDescriptor", realAddSid, AddSidToBoundary) &&
           WrapImport("kernel32.dll", "DeleteBoundaryDescriptor", realDeleteBoundary, DeleteBoundary) &&
           WrapImport("kernel32.dll", "CreatePrivateNamespaceW", realCreateNamespace, CreateNamespace) &&
           WrapImport("kernel32.dll", "OpenPrivateNamespaceW", realOpenNamespace, OpenNamespace) &&
           WrapImport("kernel32.dll", "ClosePrivateNamespace", realCloseNamespace, CloseNamespace) &&
           WrapImport("kernel32.dll", "CreateMutexExW", realCreateMutexEx, CreateScratchMutex) &&
           WrapImport("kernel32.dll", "WaitForSingleObject", realWaitForSingleObject, WaitForObject) &&
           WrapImport("advapi32.dll", "GetSecurityInfo", realGetSecurityInfo, GetObjectSecurity) &&
           WrapImport("advapi32.dll", "GetTokenInformation", realGetTokenInformation, GetTokenFacts);
}

const wchar_t* SeamedLockName(int index)
{
    if (index < lockCount)
        return locks[index].name;
    return index == 0 ? L"" : nullptr;
}

const char* SeamedLockTaken(int index)
{
    return index < lockCount ? locks[index].taken : "never";
}
