#include "FileAssociation.h"

#include <string.h>
#include <wchar.h>

#include "FileTypes.h"
#include "MachineClasses.h"
#include "ProcessState.h"
#include "RegistryFunctions.h"
#include "ZApplication.h"

namespace {

// Values are read into 1000 characters, 2000 bytes; a REG_SZ that keeps its
// NUL thus carries at most 999. No larger value is copied, so that every
// backup can be read back whole on release.
constexpr int maxValueChars = 1000;
constexpr DWORD maxValueBytes = maxValueChars * sizeof(wchar_t);

enum class ValueState { missing, read, tooLarge, unreadable };

// A value as it is stored, type and bytes, for a copy that gives it back
// exactly; with its text, which is compared as IsFileAssociated compares.
struct StoredValue {
    ValueState state = ValueState::read;
    RegValue raw;
    ZString text;

    bool Names(const wchar_t* progId) const { return state == ValueState::read && text == progId; }
    bool SameAs(const StoredValue& other) const
    {
        return state == ValueState::read && other.state == ValueState::read && raw.type == other.raw.type &&
               raw.data == other.raw.data;
    }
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
    if (ReadRegValue(MachineClasses(), subKey, valueName, maxValueBytes, value.raw)) {
        value.text = TextOf(value.raw);
        return value;
    }
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
        value.state = ValueState::missing;
        break;
    case ERROR_MORE_DATA:
        value.state = ValueState::tooLarge;
        break;
    default:
        value.state = ValueState::unreadable;
    }
    return value;
}

// A deletion is done when the value or key is gone, whoever removed it.
bool Gone(int deleted)
{
    return deleted || GetLastError() == ERROR_FILE_NOT_FOUND;
}

// Removes the value, and its key with it when nothing else is left there,
// in one step.
bool DeleteKeyOrValue(const wchar_t* subKey, const wchar_t* valueName)
{
    if (DeleteRegKeyIfOnly(MachineClasses(), subKey, valueName) || GetLastError() == ERROR_FILE_NOT_FOUND)
        return true;
    if (GetLastError() != ERROR_DIR_NOT_EMPTY)
        return false;
    return Gone(DeleteRegValue(MachineClasses(), subKey, valueName));
}

// Registry key names are not case-sensitive: "glyphix4.icon" opens the key
// "Glyphix4.Icon".
bool IsSameKeyName(const ZString& name, const wchar_t* keyName)
{
    return CompareStringOrdinal(name.c_str(), -1, keyName, -1, TRUE) == CSTR_EQUAL;
}

} // namespace

ZString EditorPath()
{
    ZApplication* application = GetApplication();
    ZString path = application ? application->GetModulePath() : ZString();
    path.RemoveFileName();
    path += editorFileName;
    return path;
}

namespace {

ZString OpenWithProgIdsOf(const wchar_t* extension)
{
    ZString key(extension);
    key += L'\\';
    key += openWithProgIdsKey;
    return key;
}

// The change under way in an extension's key, as its unfinished value says.
// A release that finds one knows the editor's entries there are its own to
// take away, even where the extension no longer names the ProgID.
enum class Unfinished { nothing, association, release, releaseGaveBack, unknown };

const wchar_t associationMark[] = L"associate";
const wchar_t releaseMark[] = L"release";
// The release has put the previous default value back: the extension may
// name the ProgID again only because that value does.
const wchar_t releaseGaveBackMark[] = L"release, value given back";

Unfinished ReadUnfinished(const wchar_t* extension)
{
    const StoredValue mark = ReadStoredValue(extension, unfinishedValueName);
    if (mark.state == ValueState::missing)
        return Unfinished::nothing;
    if (mark.Names(associationMark))
        return Unfinished::association;
    if (mark.Names(releaseMark))
        return Unfinished::release;
    if (mark.Names(releaseGaveBackMark))
        return Unfinished::releaseGaveBack;
    return Unfinished::unknown;
}

bool MarkUnfinished(const wchar_t* extension, const wchar_t* mark)
{
    return WriteRegString(MachineClasses(), extension, unfinishedValueName, mark) != 0;
}

// Where a per-user choice overrides the extension's default value, the
// editor stays reachable through "Open with". An entry of that name that is
// there already, or may be (it cannot be read), is left as it is.
bool AddOpenWithEntry(const wchar_t* extension, const wchar_t* progId)
{
    const ZString key = OpenWithProgIdsOf(extension);
    switch (ReadStoredValue(key.c_str(), progId).state) {
    case ValueState::missing:
        return WriteRegValue(MachineClasses(), key.c_str(), progId, RegValue{REG_NONE, {}}) != 0;
    case ValueState::unreadable:
        return false;
    default:
        return true;
    }
}

// The list goes with the editor's entry when nothing else is left in it, in
// one step, and so does a list that is empty: an association cut short may
// have made it before it could add the entry. A list that others use stays.
bool RemoveOpenWithEntry(const wchar_t* extension, const wchar_t* progId)
{
    const ZString key = OpenWithProgIdsOf(extension);
    const ValueState entry = ReadStoredValue(key.c_str(), progId).state;
    if (entry == ValueState::unreadable)
        return false;
    if (entry != ValueState::missing)
        return DeleteKeyOrValue(key.c_str(), progId);
    return DeleteRegKeyIfOnly(MachineClasses(), key.c_str(), progId) || GetLastError() == ERROR_FILE_NOT_FOUND ||
           GetLastError() == ERROR_DIR_NOT_EMPTY;
}

// Description, icon and open command. Each write replaces one value whole, so
// a key that was complete stays complete while it is rewritten.
bool WriteProgIdKey(const wchar_t* progId, const wchar_t* description, int iconIndex, const wchar_t* judgedPath)
{
    const ZString editorPath = judgedPath && *judgedPath ? ZString(judgedPath) : EditorPath();
    const ZString progIdKey(progId);
    ZString icon(L"%1");
    if (iconIndex != fileIsItsOwnIcon)
        icon = editorPath + ZString().Format(L",%d", iconIndex);
    return WriteRegString(MachineClasses(), progId, nullptr, description) &&
           WriteRegString(MachineClasses(), (progIdKey + L"\\DefaultIcon").c_str(), nullptr, icon.c_str()) &&
           WriteRegString(MachineClasses(), (progIdKey + L"\\shell\\open\\command").c_str(), nullptr,
                          OpenCommandFor(editorPath).c_str());
}

// Every step stops the type when it fails, leaving the mark for the next run.
// The order keeps the type whole at every point at which the run can end:
// the ProgID's key is complete before the extension names it, and the value
// there now is replaced only once it is safely kept, type and bytes, whatever
// it holds (an empty string included).
bool Associate(const wchar_t* extension, const wchar_t* description, int iconIndex, const wchar_t* progId,
               const wchar_t* editorPath)
{
    const StoredValue current = ReadStoredValue(extension, nullptr);
    if (current.state == ValueState::tooLarge || current.state == ValueState::unreadable)
        return false;
    if (!MarkUnfinished(extension, associationMark) || !WriteProgIdKey(progId, description, iconIndex, editorPath))
        return false;
    if (current.state == ValueState::read && !current.Names(progId) &&
        !WriteRegValue(MachineClasses(), extension, backupValueName, current.raw))
        return false;
    return WriteRegString(MachineClasses(), extension, nullptr, progId) && AddOpenWithEntry(extension, progId) &&
           Gone(DeleteRegValue(MachineClasses(), extension, unfinishedValueName));
}

// Puts the value that the extension named before back, exactly, or removes
// the default value when there was none; the mark then says it is done, as
// the value given back may itself name the ProgID.
bool GiveBackPreviousValue(const wchar_t* extension)
{
    const StoredValue backup = ReadStoredValue(extension, backupValueName);
    if (backup.state == ValueState::tooLarge || backup.state == ValueState::unreadable)
        return false;
    if (!MarkUnfinished(extension, releaseMark))
        return false;
    const bool given = backup.state == ValueState::read
                           ? WriteRegValue(MachineClasses(), extension, nullptr, backup.raw)
                           : Gone(DeleteRegValue(MachineClasses(), extension, nullptr));
    return given && MarkUnfinished(extension, releaseGaveBackMark);
}

// Takes away what the utility put in an extension's key and the ProgID's key.
// Every step is one that a later run can repeat, so a release cut short at
// any point is finished by the next.
bool RemoveEditorEntries(const wchar_t* extension, const wchar_t* progId)
{
    // The backup goes once the default value holds it: it is then in one of them.
    const StoredValue current = ReadStoredValue(extension, nullptr);
    const StoredValue backup = ReadStoredValue(extension, backupValueName);
    if (current.state == ValueState::unreadable || backup.state == ValueState::unreadable)
        return false;
    if (backup.SameAs(current) && !Gone(DeleteRegValue(MachineClasses(), extension, backupValueName)))
        return false;
    if (!RemoveOpenWithEntry(extension, progId))
        return false;
    // Named in other letter case, the ProgID's key is what the extension
    // reaches again.
    if (!(current.state == ValueState::read && IsSameKeyName(current.text, progId)) &&
        !Gone(DeleteRegSubKeyTree(MachineClasses(), nullptr, progId)))
        return false;
    // The extension's key may hold what other software put there (a content
    // type, other programs' "Open with" entries, shell extensions); it goes,
    // with the mark, only when nothing else is left in it.
    return DeleteKeyOrValue(extension, unfinishedValueName);
}

bool Release(const wchar_t* extension, const wchar_t* progId)
{
    const StoredValue current = ReadStoredValue(extension, nullptr);
    if (current.state == ValueState::unreadable)
        return false;

    // Only an extension that names the editor's ProgID is the utility's to
    // give back, or one that a change of its own left unfinished. Anything
    // else belongs to whoever set it, and so do a backup left there and the
    // editor's ProgID key, to which other programs may have added verbs and
    // "Open with" entries may point.
    const Unfinished unfinished = ReadUnfinished(extension);
    if (!current.Names(progId) && (unfinished == Unfinished::nothing || unfinished == Unfinished::unknown)) {
        // An extension key with nothing in it holds no one's association; an
        // association cut short may have made it before it could mark it.
        if (current.state == ValueState::missing)
            DeleteRegKeyIfOnly(MachineClasses(), extension, unfinishedValueName);
        return true;
    }

    // A change cut short is released as if it had been finished first: where
    // the extension has no default value, the one kept in the backup comes
    // back; where an association never came to name the ProgID, the value it
    // kept is still the default value, and the backup is not needed.
    if (unfinished != Unfinished::releaseGaveBack && (current.Names(progId) || current.state == ValueState::missing)) {
        if (!GiveBackPreviousValue(extension))
            return false;
    } else if (unfinished == Unfinished::association &&
               !Gone(DeleteRegValue(MachineClasses(), extension, backupValueName))) {
        return false;
    }
    return RemoveEditorEntries(extension, progId);
}

} // namespace

ZString ReadClassesRootValue(const wchar_t* subKey, const wchar_t* valueName)
{
    ZString text;
    wchar_t* buffer = text.GetWriteBuffer(maxValueChars + 1);
    ReadRegString(MachineClasses(), subKey, valueName, buffer, maxValueChars, nullptr);
    text.CommitWriteBuffer();
    return text;
}

bool IsFileAssociated(const wchar_t* extension, const wchar_t* progId)
{
    const ZString current = ReadClassesRootValue(extension, nullptr);
    return !current.IsEmpty() && current == progId;
}

bool SetFileAssociation(const wchar_t* extension, bool associate, const wchar_t* description, int iconIndex,
                        const wchar_t* progId, const wchar_t* editorPath)
{
    // An empty name would address the classes key itself. Without that key
    // nothing is changed, and GetLastError tells why it could not be opened.
    if (!extension || !*extension || !progId || !*progId || !MachineClasses())
        return false;
    return associate ? Associate(extension, description, iconIndex, progId, editorPath) : Release(extension, progId);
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
