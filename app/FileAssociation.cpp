#include "FileAssociation.h"

#include <string.h>
#include <wchar.h>

#include "FileTypes.h"
#include "ProcessState.h"
#include "RegistryFunctions.h"
#include "ZApplication.h"

namespace {

// Values are read into 1000 characters, 2000 bytes; a REG_SZ that keeps its
// NUL thus carries at most 999. No larger value is copied, so that every
// backup can be read back whole on release.
constexpr int maxValueChars = 1000;
constexpr DWORD maxValueBytes = maxValueChars * sizeof(wchar_t);

enum class ValueState { missing, read, unreadable };

// A value as it is stored, type and bytes, for a copy that gives it back
// exactly; with its text, which is compared as IsFileAssociated compares.
struct StoredValue {
    ValueState state = ValueState::read;
    RegValue raw;
    ZString text;
};

ZString TextOf(const RegValue& raw)
{
    // The bytes as UTF-16 up to the first NUL, whatever the type; an odd
    // last byte is the low half of a character.
    ZString text;
    const size_t size = raw.data.size();
    wchar_t* buffer = text.GetWriteBuffer(static_cast<int>((size + 1) / sizeof(wchar_t)));
    if (size)
        memcpy(buffer, raw.data.data(), size);
    text.CommitWriteBuffer();
    return text;
}

// Tells a value that is not there from one that is there but could not be
// read (or is larger than a backup may be): only the first may be written over.
StoredValue ReadStoredValue(const wchar_t* subKey, const wchar_t* valueName)
{
    StoredValue value;
    if (ReadRegValue(HKEY_CLASSES_ROOT, subKey, valueName, maxValueBytes, value.raw))
        value.text = TextOf(value.raw);
    else
        value.state = GetLastError() == ERROR_FILE_NOT_FOUND ? ValueState::missing : ValueState::unreadable;
    return value;
}

// Registry key names are not case-sensitive: "glyphix4.icon" opens the key
// "Glyphix4.Icon".
bool IsSameKeyName(const ZString& name, const wchar_t* keyName)
{
    return CompareStringOrdinal(name.c_str(), -1, keyName, -1, TRUE) == CSTR_EQUAL;
}

ZString EditorPath()
{
    ZApplication* application = GetApplication();
    ZString path = application ? application->GetModulePath() : ZString();
    path.RemoveFileName();
    path += editorFileName;
    return path;
}

ZString OpenWithProgIdsOf(const wchar_t* extension)
{
    ZString key(extension);
    key += L'\\';
    key += openWithProgIdsKey;
    return key;
}

// Where a per-user choice overrides the extension's default value, the
// editor stays reachable through "Open with". An entry of that name that is
// there already, or may be (it cannot be read), is left as it is.
void AddOpenWithEntry(const wchar_t* extension, const wchar_t* progId)
{
    const ZString key = OpenWithProgIdsOf(extension);
    if (ReadStoredValue(key.c_str(), progId).state != ValueState::missing)
        return;
    WriteRegValue(HKEY_CLASSES_ROOT, key.c_str(), progId, RegValue{REG_NONE, {}});
}

// The list goes with its last entry; one that others still use stays.
void RemoveOpenWithEntry(const wchar_t* extension, const wchar_t* progId)
{
    const ZString key = OpenWithProgIdsOf(extension);
    if (DeleteRegValue(HKEY_CLASSES_ROOT, key.c_str(), progId))
        DeleteRegKeyIfEmpty(HKEY_CLASSES_ROOT, key.c_str());
}

void Associate(const wchar_t* extension, const wchar_t* description, int iconIndex, const wchar_t* progId)
{
    const ZString editorPath = EditorPath();

    // Every step on the extension's default value stops the type when it
    // fails: the value there now is replaced only once it is safely kept,
    // type and bytes, whatever it holds (an empty string included).
    const StoredValue current = ReadStoredValue(extension, nullptr);
    if (current.state == ValueState::unreadable)
        return;
    if (current.state == ValueState::read && current.text != progId &&
        !WriteRegValue(HKEY_CLASSES_ROOT, extension, backupValueName, current.raw))
        return;
    if (!WriteRegString(HKEY_CLASSES_ROOT, extension, nullptr, progId))
        return;

    // The remaining entries do not depend on each other; each is written even
    // when another could not be.
    AddOpenWithEntry(extension, progId);
    const ZString progIdKey(progId);
    WriteRegString(HKEY_CLASSES_ROOT, progId, nullptr, description);
    ZString icon(L"%1");
    if (iconIndex != fileIsItsOwnIcon)
        icon = editorPath + ZString().Format(L",%d", iconIndex);
    WriteRegString(HKEY_CLASSES_ROOT, (progIdKey + L"\\DefaultIcon").c_str(), nullptr, icon.c_str());
    WriteRegString(HKEY_CLASSES_ROOT, (progIdKey + L"\\shell\\open\\command").c_str(), nullptr,
                   OpenCommandFor(editorPath).c_str());
}

void Release(const wchar_t* extension, const wchar_t* progId)
{
    // Only an extension that names the editor's ProgID is the utility's to
    // give back. Anything else belongs to whoever set it, and so do a backup
    // left there and the editor's ProgID key, to which other programs may
    // have added verbs and "Open with" entries may point.
    const StoredValue current = ReadStoredValue(extension, nullptr);
    if (current.state != ValueState::read || current.text != progId)
        return;

    const StoredValue backup = ReadStoredValue(extension, backupValueName);
    if (backup.state == ValueState::unreadable)
        return;
    const bool backedUp = backup.state == ValueState::read;
    if (backedUp) {
        // Restored before its backup goes, so that it is always in one of them.
        if (!WriteRegValue(HKEY_CLASSES_ROOT, extension, nullptr, backup.raw))
            return;
        DeleteRegValue(HKEY_CLASSES_ROOT, extension, backupValueName);
    } else if (!DeleteRegValue(HKEY_CLASSES_ROOT, extension, nullptr)) {
        return;
    }

    // The extension's key may hold what other software put there (a content
    // type, other programs' "Open with" entries, shell extensions): only the
    // utility's own entries go, and a key only when nothing is left in it.
    RemoveOpenWithEntry(extension, progId);
    if (!backedUp)
        DeleteRegKeyIfEmpty(HKEY_CLASSES_ROOT, extension);
    if (backedUp && IsSameKeyName(backup.text, progId))
        return; // the extension reaches the ProgID's key again
    DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, nullptr, progId);
}

} // namespace

ZString ReadClassesRootValue(const wchar_t* subKey, const wchar_t* valueName)
{
    ZString text;
    wchar_t* buffer = text.GetWriteBuffer(maxValueChars + 1);
    ReadRegString(HKEY_CLASSES_ROOT, subKey, valueName, buffer, maxValueChars, nullptr);
    text.CommitWriteBuffer();
    return text;
}

bool IsFileAssociated(const wchar_t* extension, const wchar_t* progId)
{
    const ZString current = ReadClassesRootValue(extension, nullptr);
    return !current.IsEmpty() && current == progId;
}

void SetFileAssociation(const wchar_t* extension, bool associate, const wchar_t* description, int iconIndex,
                        const wchar_t* progId)
{
    // An empty name would address HKEY_CLASSES_ROOT itself.
    if (!extension || !*extension || !progId || !*progId)
        return;
    if (associate)
        Associate(extension, description, iconIndex, progId);
    else
        Release(extension, progId);
}

ZString OpenCommandFor(const ZString& editorPath)
{
    // PathQuoteSpacesW quotes nothing when the quoted path would not fit in
    // MAX_PATH; an unquoted path with blanks lets "C:\Program.exe" run in the
    // editor's place. So the quotes are added here, whatever the length.
    ZString command;
    if (wcschr(editorPath.c_str(), L' ')) {
        command += L'"';
        command += editorPath;
        command += L'"';
    } else {
        command = editorPath;
    }
    command += L" \"%1\"";
    return command;
}
