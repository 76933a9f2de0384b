#include "EditorRegistration.h"

#include "FileAssociation.h"
#include "MachineClasses.h"
#include "RegistryFunctions.h"

namespace {

// Below MachineSoftware.
const wchar_t registeredApplications[] = L"RegisteredApplications";
const wchar_t vendorKey[] = L"Glyphix4";
const wchar_t* const capabilities = capabilitiesKey + 9; // behind "Software\\"
const wchar_t fileAssociations[] = L"Glyphix4\\Capabilities\\FileAssociations";

enum class Held { missing, ours, others, unreadable };

// What a value holds: ours when it names what the utility writes there, a
// key (the Capabilities key, a ProgID), in any letter case, as the registry
// reads a key's name.
Held ReadHeld(const wchar_t* subKey, const wchar_t* valueName, const wchar_t* ours)
{
    wchar_t text[MAX_PATH + 1] = {};
    if (ReadRegString(MachineSoftware(), subKey, valueName, text, MAX_PATH, nullptr))
        return CompareStringOrdinal(text, -1, ours, -1, TRUE) == CSTR_EQUAL ? Held::ours : Held::others;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? Held::missing : error == ERROR_MORE_DATA ? Held::others : Held::unreadable;
}

Held ReadNamer()
{
    return ReadHeld(registeredApplications, registeredApplicationName, capabilitiesKey);
}

bool IsMarked()
{
    return ReadHeld(vendorKey, unfinishedValueName, L"") != Held::missing;
}

bool Remove(const wchar_t* subKey, const wchar_t* valueName)
{
    return DeleteRegValue(MachineSoftware(), subKey, valueName) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

// Removes the key when nothing but the mark (which it may lack) is left in
// it; a key that holds anything else (another program's entries) stays.
bool RemoveIfEmpty(const wchar_t* subKey)
{
    return DeleteRegKeyIfOnly(MachineSoftware(), subKey, unfinishedValueName) ||
           GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_DIR_NOT_EMPTY;
}

bool Write(const wchar_t* subKey, const wchar_t* valueName, const wchar_t* text)
{
    return WriteRegString(MachineSoftware(), subKey, valueName, text) != 0;
}

} // namespace

ZListedTypes AssociatedTypes()
{
    ZListedTypes associated{};
    for (size_t i = 0; i < managedTypeCount; ++i) {
        const ZFileType& type = managedFileTypes[i];
        associated[i] = IsFileAssociated(type.extension, type.progId) &&
                        ReadClassesRootValue(type.extension, unfinishedValueName).IsEmpty();
    }
    return associated;
}

ZRegistrationState ReadRegistration()
{
    ZRegistrationState state;
    state.othersName = ReadNamer() == Held::others;
    state.unfinished = IsMarked();
    for (size_t i = 0; i < managedTypeCount; ++i) {
        const ZFileType& type = managedFileTypes[i];
        state.listed[i] = !state.othersName && ReadHeld(fileAssociations, type.extension, type.progId) == Held::ours;
    }
    return state;
}

bool UpdateRegistration(const ZListedTypes& listed, const wchar_t* description, const ZString& editorPath,
                        ZRegistrationUpdate update)
{
    // Every value of the registration, in the order in which they are
    // written: the editor's name, description and icon, an entry for each
    // type, and last the name under RegisteredApplications, so that it
    // names the Capabilities key only once that is whole. They go in the
    // other order, and each entry goes before its type's ProgID and comes
    // after it.
    struct Value {
        const wchar_t* key;
        const wchar_t* name;
        const wchar_t* text;
    };
    constexpr size_t firstEntry = 3;
    constexpr size_t namer = firstEntry + managedTypeCount;
    const ZString icon = editorPath + L",0";
    Value values[namer + 1] = {{capabilities, L"ApplicationName", L"Glyphix"},
                               {capabilities, L"ApplicationDescription", description},
                               {capabilities, L"ApplicationIcon", icon.c_str()}};
    for (size_t i = 0; i < managedTypeCount; ++i)
        values[firstEntry + i] = {fileAssociations, managedFileTypes[i].extension, managedFileTypes[i].progId};
    values[namer] = {registeredApplications, registeredApplicationName, capabilitiesKey};

    Held held[namer + 1];
    bool anything = IsMarked();
    for (size_t j = 0; j <= namer; ++j) {
        held[j] = ReadHeld(values[j].key, values[j].name, values[j].text);
        if (held[j] == Held::unreadable)
            return false;
        anything = anything || held[j] != Held::missing;
    }
    if (held[namer] == Held::others)
        return true;
    bool keep = update == ZRegistrationUpdate::unlist;
    for (size_t i = 0; i < managedTypeCount; ++i)
        keep = keep || (listed[i] && (update == ZRegistrationUpdate::write || held[firstEntry + i] == Held::ours));
    // A run cut short as it made Software\Glyphix4 for its mark may have
    // left it empty.
    if (!keep && !anything)
        return RemoveIfEmpty(vendorKey);

    // Like a type, the registration carries the mark from its first change
    // of a run to its last, in Software\Glyphix4. The editor's name,
    // description and icon are the utility's wherever they are there; an
    // entry or a name that names anything else is another program's, and
    // stays, as does each key that holds anything of others'.
    bool marked = false;
    const auto mark = [&marked] { return marked || (marked = Write(vendorKey, unfinishedValueName, L"registration")); };
    const auto wanted = [&](size_t j) { return keep && (j < firstEntry || j == namer || listed[j - firstEntry]); };
    for (size_t j = namer + 1; j-- > 0;) {
        const bool present = j < firstEntry ? held[j] != Held::missing : held[j] == Held::ours;
        if (present && !wanted(j) && !(mark() && Remove(values[j].key, values[j].name)))
            return false;
    }
    if (!keep && !(mark() && RemoveIfEmpty(fileAssociations) && RemoveIfEmpty(capabilities)))
        return false;
    for (size_t j = 0; update == ZRegistrationUpdate::write && j <= namer; ++j) {
        if (wanted(j) && (j < firstEntry || held[j] == Held::missing) &&
            !(mark() && Write(values[j].key, values[j].name, values[j].text)))
            return false;
    }
    // The mark goes with Software\Glyphix4 when nothing else is left there.
    return !marked || DeleteRegKeyIfOnly(MachineSoftware(), vendorKey, unfinishedValueName) ||
           (GetLastError() == ERROR_DIR_NOT_EMPTY && Remove(vendorKey, unfinishedValueName));
}

ZString RegistrationText(const ZRegistrationState& state)
{
    ZString text(state.othersName ? L"another program's" : L"");
    for (size_t i = 0; i < managedTypeCount; ++i) {
        if (state.listed[i]) {
            text += text.IsEmpty() ? L"" : L" ";
            text += managedFileTypes[i].extension;
        }
    }
    if (text.IsEmpty())
        text = L"none";
    if (state.unfinished)
        text += L" (unfinished)";
    return text;
}
