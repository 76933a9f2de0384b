#include "AssociationStates.h"

#include "ChildProcess.h"
#include "engine/FileAssociation.h"

const wchar_t testDescription[] = L"\u30a2\u30a4\u30b3\u30f3 description";

const wchar_t* ProductDescription(const ZFileType& type)
{
    switch (type.descriptionId) {
    case IDS_ICON_DESCRIPTION:
        return L"\u30a2\u30a4\u30b3\u30f3";
    case IDS_CURSOR_DESCRIPTION:
        return L"\u30ab\u30fc\u30bd\u30eb";
    default:
        return L"Vantle\u30a2\u30a4\u30b3\u30f3";
    }
}

std::wstring TestEditorPath()
{
    return ProgramFolder() + editorFileName;
}

std::vector<RegEntry> EditorProgIdKey(const ZFileType& type, const std::wstring& editorPath,
                                      const std::wstring& description)
{
    const std::wstring progId = type.progId;
    const std::wstring icon =
        type.iconIndex == fileIsItsOwnIcon ? L"%1" : editorPath + L"," + std::to_wstring(type.iconIndex);
    const std::wstring quoted = editorPath.find(L' ') == std::wstring::npos ? editorPath : L"\"" + editorPath + L"\"";
    return {Sz(progId, L"", description), Sz(progId + L"\\DefaultIcon", L"", icon),
            Sz(progId + L"\\shell\\open\\command", L"", quoted + L" \"%1\"")};
}

std::vector<RegEntry> ProductEditorKey(const ZFileType& type, const std::wstring& editorPath)
{
    return EditorProgIdKey(type, editorPath, ProductDescription(type));
}

std::vector<RegEntry> ProductAssociation(const ZFileType& type, const std::wstring& editorPath)
{
    return AssociatedExtension(type) + ProductEditorKey(type, editorPath);
}

RegEntry OpenWithEntry(const ZFileType& type)
{
    return Raw(std::wstring(type.extension) + L"\\" + openWithProgIdsKey, type.progId, REG_NONE, {});
}

std::vector<RegEntry> AssociatedExtension(const ZFileType& type)
{
    return {Sz(type.extension, L"", type.progId), OpenWithEntry(type)};
}

std::vector<RegEntry> OtherSoftwareEntries(const std::wstring& extension)
{
    return {Sz(extension, L"Content Type", L"image/x-icon"), Sz(extension, L"PerceivedType", L"image"),
            RegEntry{extension + L"\\OpenWithProgids", true, L"Q.File", REG_NONE, {}},
            Sz(extension + L"\\ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}", L"",
               L"{c7657c4a-9f68-40fa-a4df-96bc08eb3551}")};
}

std::vector<RegEntry> ForeignProgIdKey(const std::wstring& progId)
{
    return {Sz(progId, L"", L"Another program's file"),
            Sz(progId + L"\\shell\\open\\command", L"", L"\"C:\\Other Program\\other.exe\" \"%1\"")};
}

const wchar_t productApplicationDescription[] =
    L"\u30a2\u30a4\u30b3\u30f3\u3068\u30ab\u30fc\u30bd\u30eb\u3092\u4f5c\u6210\u30fb\u7de8\u96c6\u3059\u308b"
    L"\u30a8\u30c7\u30a3\u30bf\u30fc";

std::vector<RegEntry> EditorRegistration(const std::vector<const ZFileType*>& listed,
                                         const std::wstring& description, const std::wstring& editorPath)
{
    if (listed.empty())
        return {};
    const std::wstring capabilities = L"Glyphix4\\Capabilities";
    std::vector<RegEntry> entries = {Sz(capabilities, L"ApplicationName", L"Glyphix"),
                                     Sz(capabilities, L"ApplicationDescription", description),
                                     Sz(capabilities, L"ApplicationIcon", editorPath + L",0")};
    for (const ZFileType* type : listed)
        entries.push_back(Sz(capabilities + L"\\FileAssociations", type->extension, type->progId));
    entries.push_back(Sz(L"RegisteredApplications", L"Glyphix4", L"Software\\Glyphix4\\Capabilities"));
    return entries;
}

std::vector<RegEntry> operator+(std::vector<RegEntry> head, const std::vector<RegEntry>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}
