#include "FileAssociation.h"

#include <wchar.h>

#include "FileTypes.h"
#include "ProcessState.h"
#include "RegistryFunctions.h"
#include "ZApplication.h"

namespace {

// Values are read into 1000 characters; a REG_SZ that keeps its NUL thus
// carries at most 999.
constexpr int maxValueChars = 1000;

enum class ValueState { missing, read, unreadable };

struct ClassesRootValue {
    ValueState state = ValueState::read;
    ZString text;
};

// Tells a value that is not there from one that is there but could not be
// read: only the first may be written over.
ClassesRootValue ReadValue(const wchar_t* subKey, const wchar_t* valueName)
{
    ClassesRootValue value;
    wchar_t* buffer = value.text.GetWriteBuffer(maxValueChars + 1);
    const int read = ReadRegString(HKEY_CLASSES_ROOT, subKey, valueName, buffer, maxValueChars, nullptr);
    const DWORD error = GetLastError();
    value.text.CommitWriteBuffer();
    if (!read)
        value.state = error == ERROR_FILE_NOT_FOUND ? ValueState::missing : ValueState::unreadable;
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

void Associate(const wchar_t* extension, const wchar_t* description, int iconIndex, const wchar_t* progId)
{
    const ZString editorPath = EditorPath();

    // Every step on the extension's key stops the type when it fails: the
    // ProgID there now is replaced only once it is safely kept.
    const ClassesRootValue current = ReadValue(extension, nullptr);
    if (current.state == ValueState::unreadable)
        return;
    // A value that fills the whole read would, stored again with its NUL, be
    // too long to be read back on release.
    if (current.text.GetLength() >= maxValueChars)
        return;
    if (!current.text.IsEmpty() && current.text != progId &&
        !WriteRegString(HKEY_CLASSES_ROOT, extension, backupValueName, current.text.c_str()))
        return;
    if (!WriteRegString(HKEY_CLASSES_ROOT, extension, nullptr, progId))
        return;

    // The ProgID's entries do not depend on each other; each is written even
    // when another could not be.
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
    const ClassesRootValue current = ReadValue(extension, nullptr);
    if (current.state == ValueState::unreadable)
        return;
    if (current.text != progId) {
        // Not ours: the extension and any backup there stay as they are. The
        // editor's ProgID key is removed unless the extension still reaches it.
        if (!IsSameKeyName(current.text, progId))
            DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, nullptr, progId);
        return;
    }

    const ClassesRootValue backup = ReadValue(extension, backupValueName);
    if (backup.state == ValueState::unreadable)
        return;
    if (!backup.text.IsEmpty()) {
        // Restored before its backup goes, so that it is always in one of them.
        if (!WriteRegString(HKEY_CLASSES_ROOT, extension, nullptr, backup.text.c_str()))
            return;
        DeleteRegValue(HKEY_CLASSES_ROOT, extension, backupValueName);
        if (IsSameKeyName(backup.text, progId))
            return;
    } else {
        // The extension's key may hold what other software put there (a
        // content type, OpenWithProgids, shell extensions): only the
        // utility's own values go, and the key only when nothing is left.
        if (!DeleteRegValue(HKEY_CLASSES_ROOT, extension, nullptr))
            return;
        if (backup.state == ValueState::read)
            DeleteRegValue(HKEY_CLASSES_ROOT, extension, backupValueName);
        DeleteRegKeyIfEmpty(HKEY_CLASSES_ROOT, extension);
    }
    DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, nullptr, progId);
}

} // namespace

ZString ReadClassesRootValue(const wchar_t* subKey, const wchar_t* valueName)
{
    return ReadValue(subKey, valueName).text;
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
