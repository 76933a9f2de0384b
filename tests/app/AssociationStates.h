#pragma once

#include <string>
#include <vector>

#include "engine/FileTypes.h"
#include "RegistrySandbox.h"

// Registry states of one managed type, for the association tests.

// The description the tests pass for every type.
extern const wchar_t testDescription[];

// The description of a type in the program's string table, as the
// association dialog writes it.
const wchar_t* ProductDescription(const ZFileType& type);

// The program that the association of a type opens, beside the running program.
std::wstring TestEditorPath();

// The editor's ProgID key as an association writes it.
std::vector<RegEntry> EditorProgIdKey(const ZFileType& type, const std::wstring& editorPath = TestEditorPath(),
                                      const std::wstring& description = testDescription);

// The editor's ProgID key, and the whole association, as the product writes
// them, with the descriptions of its string table.
std::vector<RegEntry> ProductEditorKey(const ZFileType& type, const std::wstring& editorPath = TestEditorPath());
std::vector<RegEntry> ProductAssociation(const ZFileType& type, const std::wstring& editorPath = TestEditorPath());

// The editor's ProgID listed under "Open with" of the type's extension.
RegEntry OpenWithEntry(const ZFileType& type);

// The extension's key as an association writes it: the default value names
// the editor's ProgID, which "Open with" lists.
std::vector<RegEntry> AssociatedExtension(const ZFileType& type);

// What other software keeps in an extension's key.
std::vector<RegEntry> OtherSoftwareEntries(const std::wstring& extension);

// Another program's ProgID key.
std::vector<RegEntry> ForeignProgIdKey(const std::wstring& progId);

// The editor's registration as a program, below HKEY_LOCAL_MACHINE\Software,
// listing the types named, as the utility writes it: RegisteredApplications'
// value last. With no type, nothing.
std::vector<RegEntry> EditorRegistration(const std::vector<const ZFileType*>& listed,
                                         const std::wstring& description, const std::wstring& editorPath = TestEditorPath());
// The description of the program's string table.
extern const wchar_t productApplicationDescription[];

std::vector<RegEntry> operator+(std::vector<RegEntry> head, const std::vector<RegEntry>& tail);
