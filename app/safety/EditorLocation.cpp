#include "EditorLocation.h"

#include <aclapi.h>
#include <string.h>

#include "KnownSids.h"
#include "log/RunLog.h"

namespace {

constexpr KnownSid trustedInstaller = {
    1, 6, {0, 0, 0, 0, 0, 5}, {80, 956008885, 3425701886, 2446085189, 1425493291, 2440219718}};
// An ACE of CREATOR OWNER names no account until it is inherited; one of
// OWNER RIGHTS grants its rights to the object's owner.
constexpr KnownSid creatorOwner = {1, 1, {0, 0, 0, 0, 0, 3}, {0}};
constexpr KnownSid ownerRights = {1, 1, {0, 0, 0, 0, 0, 3}, {4}};

bool IsTrusted(PSID sid)
{
    return sid && (IsSid(sid, localSystem) || IsSid(sid, administrators) || IsSid(sid, trustedInstaller));
}

// Taking the object away, or its DACL or owner, counts everywhere; generic
// all is all of them. Generic write maps to adding and writing data, which
// count only where the editor is.
constexpr DWORD replacingRights = DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_ALL | FILE_DELETE_CHILD;
constexpr DWORD writingRights = FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_WRITE; // on a folder: add a file, a folder
constexpr DWORD relinkingRights = FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES | GENERIC_WRITE;

// Whether Windows keeps each file's own security. Wine makes it up from the
// Unix permissions, with the prefix's one account as every object's owner;
// and there the classes are that account's alone, whom no other one shares.
bool FileSecurityIsKept()
{
    return !GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
}

// The characters of the path's root with its backslash: "C:\",
// "\\server\share\", or either behind "\\?\" ("\\?\UNC\server\share\").
int RootLength(const wchar_t* path)
{
    int at = 0;
    int separators = 1;
    if (path[0] == L'\\' && path[1] == L'\\') {
        at = 2;
        separators = 2;
        if (path[2] == L'?' && path[3] == L'\\') {
            at = 4;
            separators = CompareStringOrdinal(path + 4, 4, L"UNC\\", 4, TRUE) == CSTR_EQUAL ? 3 : 1;
        }
    }
    for (; path[at]; ++at) {
        if (path[at] == L'\\' && --separators == 0)
            return at + 1;
    }
    return at;
}

ZString SidText(PSID sid)
{
    const auto* known = static_cast<const KnownSid*>(sid);
    const BYTE* authority = known->authority;
    ZString text;
    text.Format(L"S-%u-%lu", known->revision,
                static_cast<unsigned long>(authority[2]) << 24 | authority[3] << 16 | authority[4] << 8 |
                    authority[5]);
    for (int i = 0; i < known->subAuthorityCount; ++i)
        text += ZString().Format(L"-%lu", static_cast<const SID*>(sid)->SubAuthority[i]);
    return text;
}

ZString ReasonFor(const ZObjectJudgement& judgement)
{
    switch (judgement.exposure) {
    case ZExposure::owner:
        return judgement.account ? L"is owned by " + SidText(judgement.account) : ZString(L"has no owner");
    case ZExposure::allowed:
        return ZString().Format(L"lets %ls change it (access 0x%08lX)",
                                judgement.account ? SidText(judgement.account).c_str() : L"any account",
                                judgement.access);
    default:
        return L"has no DACL, so everyone may change it";
    }
}

} // namespace

ZObjectJudgement JudgeObjectSecurity(PSID owner, const ACL* dacl, ZPathPart part)
{
    ZObjectJudgement judgement;
    if (!IsTrusted(owner)) {
        judgement.exposure = ZExposure::owner;
        judgement.account = owner;
        return judgement;
    }
    if (!dacl) {
        judgement.exposure = ZExposure::noDacl;
        return judgement;
    }
    DWORD counted = replacingRights;
    if (part == ZPathPart::link)
        counted |= relinkingRights;
    else if (part != ZPathPart::folderAbove)
        counted |= writingRights;
    const BYTE* at = reinterpret_cast<const BYTE*>(dacl + 1);
    for (WORD i = 0; i < dacl->AceCount; ++i) {
        const auto* ace = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(at);
        at += ace->Header.AceSize;
        // An inherit-only ACE is there for what is made below the object.
        if (ace->Header.AceFlags & INHERIT_ONLY_ACE)
            continue;
        PSID account = nullptr;
        switch (ace->Header.AceType) {
        case ACCESS_ALLOWED_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
            account = const_cast<DWORD*>(&ace->SidStart);
            break;
        // Object ACEs have no place on files; their account is not read, so
        // any account counts.
        case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
            break;
        default:
            continue;
        }
        const DWORD access = ace->Mask & counted;
        if (!access || (account && (IsTrusted(account) || IsSid(account, creatorOwner) || IsSid(account, ownerRights))))
            continue;
        judgement.exposure = ZExposure::allowed;
        judgement.account = account;
        judgement.access = access;
        return judgement;
    }
    return judgement;
}

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Judges the object at path, opened as itself; false when it is open to
// other accounts or cannot be read, and location.reason then says why.
bool JudgeObject(const wchar_t* path, ZPathPart part, ZEditorLocation& location)
{
    const HANDLE object = CreateFileW(path, READ_CONTROL | FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    FILE_ATTRIBUTE_TAG_INFO attributes = {};
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = ERROR_SUCCESS;
    if (object == INVALID_HANDLE_VALUE ||
        !GetFileInformationByHandleEx(object, FileAttributeTagInfo, &attributes, sizeof(attributes)))
        error = GetLastError();
    else
        error = GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                &owner, nullptr, &dacl, nullptr, &descriptor);
    // INVALID_HANDLE_VALUE is the process's pseudo handle, which closing leaves.
    CloseHandle(object);
    if (error != ERROR_SUCCESS) {
        location.reason.Format(L"cannot be read (error %ls)", ZErrorText(error).text);
    } else {
        // Other reparse points (a deduplicated file, say) hold the object's
        // own data, and lead nowhere else.
        const bool link = (attributes.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                          IsReparseTagNameSurrogate(attributes.ReparseTag);
        const ZObjectJudgement judgement = JudgeObjectSecurity(owner, dacl, link ? ZPathPart::link : part);
        if (judgement.exposure != ZExposure::none)
            location.reason = ReasonFor(judgement);
    }
    LocalFree(descriptor);
    return location.reason.IsEmpty();
}

// Judges fullPath's objects from the file up to its root, cutting it in
// place; false at the first that is not safe, which location then names.
bool JudgePath(const ZString& fullPath, ZEditorLocation& location)
{
    ZString buffer(fullPath);
    wchar_t* path = buffer.GetWriteBuffer(0);
    const int root = RootLength(path);
    int length = fullPath.GetLength();
    ZPathPart part = ZPathPart::editorFile;
    while (JudgeObject(path, part, location)) {
        if (length <= root)
            return true;
        int cut = length - 1;
        while (cut > 0 && path[cut] != L'\\')
            --cut;
        length = cut < root ? root : cut;
        path[length] = L'\0';
        part = part == ZPathPart::editorFile ? ZPathPart::editorFolder : ZPathPart::folderAbove;
    }
    location.object = path;
    return false;
}

} // namespace

ZEditorLocation CheckEditorLocation(const ZString& editorPath)
{
    // What runs is what the path leads to now; the association stores that,
    // so that what runs later is what was judged. "\\?\C:\..." names a
    // drive, "\\?\UNC\server\share\..." a share; a subst drive and a mapped
    // one lead to what they stand for. A folder opens only with backup
    // semantics: in the editor's place it cannot be read.
    ZEditorLocation location;
    location.object = editorPath;
    const HANDLE editor =
        CreateFileW(editorPath.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    wchar_t resolved[MAX_PATH + 4];
    DWORD length = 0;
    DWORD error = GetLastError();
    if (editor != INVALID_HANDLE_VALUE) {
        // Too long a path gives the length it needs, and no error.
        length = GetFinalPathNameByHandleW(editor, resolved, MAX_PATH + 4, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        error = length ? ERROR_FILENAME_EXCED_RANGE : GetLastError();
        CloseHandle(editor);
    }
    const wchar_t* path = resolved + 4;
    wchar_t volume[MAX_PATH + 4];
    if (length < 7 || length >= MAX_PATH + 4) {
        location.reason.Format(L"cannot be read (error %ls)", ZErrorText(error).text);
    } else if (resolved[5] != L':' || !GetVolumePathNameW(path, volume, MAX_PATH + 4) ||
               GetDriveTypeW(volume) != DRIVE_FIXED) {
        location.reason = L"is not on a fixed drive";
    } else if (FileSecurityIsKept() && JudgePath(path, location) &&
               CompareStringOrdinal(path, -1, editorPath.c_str(), -1, TRUE) != CSTR_EQUAL) {
        JudgePath(editorPath, location);
    }
    location.safe = location.reason.IsEmpty();
    if (location.safe)
        location.path = path;
    return location;
}
