#pragma once

#include "ZString.h"

// The named value of an extension's key that keeps the ProgID the extension
// named before the editor took it over.
constexpr const wchar_t* backupValueName = L"Glyphix4.Backup";

// The named value of an extension's key that says a change of the utility's
// is under way there: written before the type's first change and removed
// after its last, so that a run cut short is known and finished by the next.
constexpr const wchar_t* unfinishedValueName = L"Glyphix4.Unfinished";

// The subkey of an extension's key whose value names are the ProgIDs that
// "Open with" offers for it.
constexpr const wchar_t* openWithProgIdsKey = L"OpenWithProgids";

// The editor's program, expected in the utility's own folder.
constexpr const wchar_t* editorFileName = L"glyphed.exe";

// The path of the editor's program: editorFileName in the utility's own folder.
ZString EditorPath();

// Every type is read and changed in the machine's classes (MachineClasses.h).

// The text of a value (null valueName: the default value) of subKey of the
// classes root the utility uses, the machine's classes; empty when the key or value is missing or holds more
// than 1000 characters. The text ends at its first NUL.
ZString ReadClassesRootValue(const wchar_t* subKey, const wchar_t* valueName);

// True when the extension's default value is progId, exactly and case-sensitively.
bool IsFileAssociated(const wchar_t* extension, const wchar_t* progId);

// Associates the extension with the editor under progId (associate true),
// keeping the default value it had before and listing progId under "Open
// with", or releases an extension that names progId and puts that value back
// as it was. An extension that names anything else is not released: nothing
// of it changes, unless a run of the utility's that was cut short left it so.
// iconIndex is fileIsItsOwnIcon or an icon index into the editor's program.
// True when the type ends as asked, with nothing of the change left
// unfinished: associated, the extension names progId, whose key is complete;
// released, the extension does not name progId. The shell is not told; the
// caller does that once after a batch. The association names the editor by
// editorPath, EditorPath() when it is null or empty.
bool SetFileAssociation(const wchar_t* extension, bool associate, const wchar_t* description, int iconIndex,
                        const wchar_t* progId, const wchar_t* editorPath = nullptr);

// The shell command that opens "%1" with the program at editorPath.
ZString OpenCommandFor(const ZString& editorPath);
