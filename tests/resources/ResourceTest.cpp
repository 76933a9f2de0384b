// The resources of the built program, checked byte by byte: the dialog
// template, the string table, the version block and the manifest. The program
// is the one built beside these tests (the 32-bit product in the i686 build),
// loaded as data.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ProductVersion.h"
#include "ResourceReader.h"
#include "TestPrinters.h"
#include "resource.h"

namespace {

const WORD japanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);    // 0x0411
const WORD englishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US); // 0x0409

struct Build {
    const char* name;
    WORD machine;
    const char* manifestArchitecture;
};

// Names the case in GoogleTest's output.
void PrintTo(const Build& build, std::ostream* out)
{
    *out << build.name;
}

const Build builds[] = {
#ifdef _WIN64
    {"x86_64", IMAGE_FILE_MACHINE_AMD64, "amd64"},
#else
    {"win32", IMAGE_FILE_MACHINE_I386, "X86"},
#endif
};

BOOL CALLBACK CountLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR languages)
{
    reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
    return TRUE;
}

BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names)
{
    reinterpret_cast<std::vector<std::wstring>*>(names)->push_back(
        IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : name);
    return TRUE;
}

class ResourceTest : public testing::TestWithParam<Build> {
protected:
    void SetUp() override
    {
        path = ProgramFolder() + L"glyphassoc.exe";
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()))
            << "the program " << Utf8(path) << " is missing: build the target glyphassoc";
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(nullptr, module) << "cannot load " << Utf8(path) << " as data, error " << GetLastError();
    }
    void TearDown() override
    {
        if (module)
            FreeLibrary(module);
    }

    // The resource's bytes in the given language, empty when it is missing.
    std::vector<BYTE> Resource(LPCWSTR type, LPCWSTR name, WORD language) const
    {
        HRSRC found = FindResourceExW(module, type, name, language);
        if (!found)
            return {};
        HGLOBAL loaded = LoadResource(module, found);
        const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
        if (!data)
            return {};
        return std::vector<BYTE>(data, data + SizeofResource(module, found));
    }

    std::vector<WORD> Languages(LPCWSTR type, LPCWSTR name) const
    {
        std::vector<WORD> languages;
        EnumResourceLanguagesW(module, type, name, CountLanguage, reinterpret_cast<LONG_PTR>(&languages));
        return languages;
    }

    std::vector<std::wstring> Names(LPCWSTR type) const
    {
        std::vector<std::wstring> names;
        EnumResourceNamesW(module, type, CountName, reinterpret_cast<LONG_PTR>(&names));
        return names;
    }

    std::wstring path;
    HMODULE module = nullptr;
};

TEST_P(ResourceTest, IsBuiltForItsMachine)
{
    // The image is mapped, headers included; the low bits of the handle
    // only mark it as a data file.
    auto base = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(module) & ~ULONG_PTR(3));
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    ASSERT_EQ(IMAGE_DOS_SIGNATURE, dos->e_magic);
    auto file = reinterpret_cast<const IMAGE_FILE_HEADER*>(base + dos->e_lfanew + sizeof(DWORD));
    EXPECT_EQ(GetParam().machine, file->Machine) << Utf8(path);
}

TEST_P(ResourceTest, DialogTemplateIsTheExtendedFormFieldByField)
{
    EXPECT_EQ(std::vector<WORD>{japanese}, Languages(RT_DIALOG, MAKEINTRESOURCEW(IDD_MAIN)));
    std::vector<BYTE> bytes = Resource(RT_DIALOG, MAKEINTRESOURCEW(IDD_MAIN), japanese);
    ASSERT_FALSE(bytes.empty()) << "no dialog 101 in Japanese";
    Reader reader(bytes.data(), bytes.size());

    EXPECT_EQ(1, reader.Read<WORD>()) << "version";
    EXPECT_EQ(0xFFFF, reader.Read<WORD>()) << "signature";
    EXPECT_EQ(0u, reader.Read<DWORD>()) << "help id";
    EXPECT_EQ(0u, reader.Read<DWORD>()) << "extended style";
    // WS_POPUP | WS_CAPTION | DS_CENTER | DS_SETFONT, and no WS_SYSMENU.
    EXPECT_EQ(0x80C00840u, reader.Read<DWORD>()) << "style";
    WORD controlCount = reader.Read<WORD>();
    EXPECT_EQ(5, controlCount);
    EXPECT_EQ(0, reader.Read<SHORT>()) << "x";
    EXPECT_EQ(0, reader.Read<SHORT>()) << "y";
    EXPECT_EQ(127, reader.Read<SHORT>()) << "width";
    EXPECT_EQ(73, reader.Read<SHORT>()) << "height";
    EXPECT_EQ(L"", reader.NameOrOrdinal()) << "menu";
    EXPECT_EQ(L"", reader.NameOrOrdinal()) << "window class";
    EXPECT_EQ(L"関連付け", reader.String()) << "caption";
    EXPECT_EQ(9, reader.Read<WORD>()) << "point size";
    EXPECT_EQ(400, reader.Read<WORD>()) << "weight";
    EXPECT_EQ(0, reader.Read<BYTE>()) << "italic";
    EXPECT_EQ(SHIFTJIS_CHARSET, reader.Read<BYTE>()) << "character set";
    EXPECT_EQ(L"MS UI Gothic", reader.String()) << "typeface";

    struct Control {
        DWORD id;
        const wchar_t* text;
        DWORD style;
        SHORT x, y, width, height;
    };
    const Control expected[] = {
        {IDC_ICO_BOX, L"アイコンファイル(*.ico)", 0x50030003, 7, 7, 113, 10},
        {IDC_CUR_BOX, L"カーソルファイル(*.cur)", 0x50010003, 7, 21, 113, 10},
        {IDC_VTL_BOX, L"Vantleアイコンファイル(*.vtl)", 0x50010003, 7, 35, 113, 10},
        {IDOK, L"OK", 0x50030001, 16, 52, 50, 14},
        {IDCANCEL, L"キャンセル", 0x50010000, 70, 52, 50, 14},
    };
    ASSERT_EQ(std::size(expected), controlCount);
    for (const Control& control : expected) {
        SCOPED_TRACE("control " + std::to_string(control.id));
        reader.AlignTo(sizeof(DWORD));
        EXPECT_EQ(0u, reader.Read<DWORD>()) << "help id";
        EXPECT_EQ(0u, reader.Read<DWORD>()) << "extended style";
        EXPECT_EQ(control.style, reader.Read<DWORD>()) << "style";
        EXPECT_EQ(control.x, reader.Read<SHORT>()) << "x";
        EXPECT_EQ(control.y, reader.Read<SHORT>()) << "y";
        EXPECT_EQ(control.width, reader.Read<SHORT>()) << "width";
        EXPECT_EQ(control.height, reader.Read<SHORT>()) << "height";
        EXPECT_EQ(control.id, reader.Read<DWORD>()) << "id";
        EXPECT_EQ(L"#128", reader.NameOrOrdinal()) << "class: the button atom";
        EXPECT_EQ(control.text, reader.NameOrOrdinal()) << "text";
        EXPECT_EQ(0, reader.Read<WORD>()) << "creation data";
    }
    EXPECT_FALSE(reader.Overrun()) << "the template is shorter than its fields";
    EXPECT_LT(bytes.size() - reader.Offset(), sizeof(DWORD)) << "bytes beyond the last control";
}

TEST_P(ResourceTest, StringTableHoldsTheProgramsTextsAndNothingElse)
{
    // Strings 96 to 111 share block 7: sixteen counted UTF-16 strings.
    const int block = IDS_APP_NAME / 16 + 1;
    EXPECT_EQ(std::vector<std::wstring>{L"#" + std::to_wstring(block)}, Names(RT_STRING));
    EXPECT_EQ(std::vector<WORD>{japanese}, Languages(RT_STRING, MAKEINTRESOURCEW(block)));
    std::vector<BYTE> bytes = Resource(RT_STRING, MAKEINTRESOURCEW(block), japanese);
    ASSERT_FALSE(bytes.empty()) << "no string block " << block << " in Japanese";

    struct Entry {
        int id;
        const wchar_t* text;
    };
    const Entry expected[] = {
        {IDS_APP_NAME, L"関連付け設定"},
        {IDS_ICON_DESCRIPTION, L"アイコン"},
        {IDS_CURSOR_DESCRIPTION, L"カーソル"},
        {IDS_VANTLE_ICON_DESCRIPTION, L"Vantleアイコン"},
        {IDS_ICON_TABLE, L"アイコンテーブル"},
        {IDS_ICON_LIBRARY, L"アイコンライブラリ"},
        {IDS_CURSOR_LIBRARY, L"カーソルライブラリ"},
        {IDS_EDITOR_NOT_SAFE, L"管理者以外のユーザーが glyphed.exe またはそのフォルダーを変更できるため、"
                              L"ファイルの種類を関連付けませんでした。エディターを Program Files など、"
                              L"管理者だけが書き込めるフォルダーにインストールしてください。"},
        {IDS_APPLICATION_DESCRIPTION, L"アイコンとカーソルを作成・編集するエディター"},
        {IDS_OWN_CHOICE_WINS, L"%ls のファイルは、このユーザーが選んだ別のアプリで開かれます。\n"
                              L"既定のアプリを変えるページを開きますか？"},
    };
    Reader reader(bytes.data(), bytes.size());
    for (int id = (block - 1) * 16; id < block * 16; ++id) {
        std::wstring text(reader.Read<WORD>(), L'\0');
        for (wchar_t& c : text)
            c = static_cast<wchar_t>(reader.Read<WORD>());
        std::wstring want;
        for (const Entry& entry : expected)
            if (entry.id == id)
                want = entry.text;
        EXPECT_EQ(want, text) << "string " << id << ": " << Utf8(text);
    }
    EXPECT_FALSE(reader.Overrun());
    EXPECT_EQ(bytes.size(), reader.Offset());
}

TEST_P(ResourceTest, VersionBlockSaysTheProjectVersionInJapanese)
{
    // The project's version (4.10 is 4.10.0.0), as CMake wrote it for the build.
    const DWORD versionHigh = MAKELONG(GLYPHASSOC_VERSION_MINOR, GLYPHASSOC_VERSION_MAJOR);
    const DWORD versionLow = MAKELONG(GLYPHASSOC_VERSION_TWEAK, GLYPHASSOC_VERSION_PATCH);
    const std::string narrowText = GLYPHASSOC_VERSION_TEXT;
    const std::wstring versionText(narrowText.begin(), narrowText.end());

    EXPECT_EQ(std::vector<WORD>{japanese}, Languages(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO)));
    std::vector<BYTE> bytes = Resource(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO), japanese);
    ASSERT_FALSE(bytes.empty()) << "no version block in Japanese";
    // VerQueryValueW may write into the block, so it gets a copy with room.
    std::vector<BYTE> copy(bytes);
    copy.resize(bytes.size() * 2);

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(copy.data(), L"\\", &value, &length));
    ASSERT_EQ(sizeof(VS_FIXEDFILEINFO), length);
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(0xFEEF04BDu, fixed->dwSignature);
    EXPECT_EQ(versionHigh, fixed->dwFileVersionMS);
    EXPECT_EQ(versionLow, fixed->dwFileVersionLS);
    EXPECT_EQ(versionHigh, fixed->dwProductVersionMS);
    EXPECT_EQ(versionLow, fixed->dwProductVersionLS);
    EXPECT_EQ(0x17u, fixed->dwFileFlagsMask);
    EXPECT_EQ(0u, fixed->dwFileFlags);
    EXPECT_EQ(DWORD(VOS__WINDOWS32), fixed->dwFileOS);
    EXPECT_EQ(DWORD(VFT_APP), fixed->dwFileType);
    EXPECT_EQ(0u, fixed->dwFileSubtype);

    struct Text {
        const wchar_t* name;
        const wchar_t* value;
    };
    const Text texts[] = {
        {L"CompanyName", L"Glyphix"},
        {L"FileDescription", L"Glyphix ファイルの関連付け設定"},
        {L"FileVersion", versionText.c_str()},
        {L"InternalName", L"glyphassoc"},
        {L"LegalCopyright", L"Copyright (C) The Glyphix developers"},
        {L"OriginalFilename", L"glyphassoc.exe"},
        {L"ProductName", L"Glyphix"},
        {L"ProductVersion", versionText.c_str()},
    };
    for (const Text& text : texts) {
        std::wstring query = std::wstring(L"\\StringFileInfo\\041104b0\\") + text.name;
        value = nullptr;
        length = 0;
        ASSERT_TRUE(VerQueryValueW(copy.data(), query.c_str(), &value, &length)) << Utf8(text.name);
        // The length counts the terminating NUL.
        EXPECT_EQ(text.value, std::wstring(static_cast<const wchar_t*>(value)))
            << Utf8(text.name) << " (" << length << " characters)";
        EXPECT_EQ(wcslen(text.value) + 1, length) << Utf8(text.name);
    }

    ASSERT_TRUE(VerQueryValueW(copy.data(), L"\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(2 * sizeof(WORD), length);
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(0x0411, translation[0]);
    EXPECT_EQ(0x04B0, translation[1]);
}

// The start tag of the first element named tag after from, or empty.
std::string StartTag(const std::string& text, const std::string& tag, size_t from = 0)
{
    size_t start = text.find("<" + tag, from);
    while (start != std::string::npos) {
        char next = text[start + 1 + tag.size()];
        if (next == ' ' || next == '>' || next == '/' || next == '\n' || next == '\r' || next == '\t')
            return text.substr(start, text.find('>', start) - start + 1);
        start = text.find("<" + tag, start + 1);
    }
    return std::string();
}

// The value of a tag's attribute, or "(none)".
std::string Attribute(const std::string& startTag, const std::string& name)
{
    for (size_t at = startTag.find(name + "=\""); at != std::string::npos; at = startTag.find(name + "=\"", at + 1)) {
        char before = startTag[at - 1];
        if (before == ' ' || before == '\n' || before == '\r' || before == '\t') {
            size_t begin = at + name.size() + 2;
            return startTag.substr(begin, startTag.find('"', begin) - begin);
        }
    }
    return "(none)";
}

TEST_P(ResourceTest, ManifestAsksForAdministratorAndTheCommonControlsOfItsMachine)
{
    // One manifest only: a second (say the linker's default one in another
    // language) could be the one Windows picks.
    EXPECT_EQ(std::vector<std::wstring>{L"#1"}, Names(RT_MANIFEST));
    EXPECT_EQ(std::vector<WORD>{englishUs}, Languages(RT_MANIFEST, MAKEINTRESOURCEW(1)));
    std::vector<BYTE> bytes = Resource(RT_MANIFEST, MAKEINTRESOURCEW(1), englishUs);
    ASSERT_FALSE(bytes.empty()) << "no manifest 1 in English (US)";
    const std::string manifest(bytes.begin(), bytes.end());
    SCOPED_TRACE(manifest);

    const std::string assembly = StartTag(manifest, "assembly");
    EXPECT_EQ("urn:schemas-microsoft-com:asm.v1", Attribute(assembly, "xmlns"));
    EXPECT_EQ("1.0", Attribute(assembly, "manifestVersion"));

    const size_t trustInfoAt = manifest.find("<trustInfo");
    ASSERT_NE(std::string::npos, trustInfoAt);
    EXPECT_EQ("urn:schemas-microsoft-com:asm.v3", Attribute(StartTag(manifest, "trustInfo"), "xmlns"));
    const size_t levelAt = manifest.find("<requestedExecutionLevel");
    ASSERT_NE(std::string::npos, levelAt);
    EXPECT_LT(trustInfoAt, levelAt);
    EXPECT_LT(levelAt, manifest.find("</trustInfo>"));
    const std::string level = StartTag(manifest, "requestedExecutionLevel");
    EXPECT_EQ("requireAdministrator", Attribute(level, "level"));
    EXPECT_EQ("false", Attribute(level, "uiAccess"));

    const size_t dependentAt = manifest.find("<dependentAssembly");
    ASSERT_NE(std::string::npos, dependentAt);
    EXPECT_LT(manifest.find("<dependency"), dependentAt);
    const std::string identity = StartTag(manifest, "assemblyIdentity", dependentAt);
    EXPECT_EQ("win32", Attribute(identity, "type"));
    EXPECT_EQ("Microsoft.Windows.Common-Controls", Attribute(identity, "name"));
    EXPECT_EQ("6.0.0.0", Attribute(identity, "version"));
    // A 64-bit program that asks for the X86 common controls does not start.
    EXPECT_EQ(GetParam().manifestArchitecture, Attribute(identity, "processorArchitecture"));
    EXPECT_EQ("6595b64144ccf1df", Attribute(identity, "publicKeyToken"));
    EXPECT_EQ("*", Attribute(identity, "language"));
}

// The manifest as Windows' loader reads it, through an activation context
// made from the program: a setting written in another namespace than the one
// Windows looks in would be missing here.
TEST_P(ResourceTest, ManifestAsksForPerMonitorDpiAwarenessAndNamesWindows7To11)
{
    ACTCTXW request = {};
    request.cbSize = sizeof(request);
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    ASSERT_NE(INVALID_HANDLE_VALUE, context) << "CreateActCtxW failed with error " << GetLastError();

    const wchar_t* const settings2005 = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
    const wchar_t* const settings2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
    struct Setting {
        const wchar_t* nameSpace;
        const wchar_t* name;
        const wchar_t* value; // null: not found
    };
    const Setting settings[] = {
        // Windows 10 1703 and later: the dialog manager scales the dialog to its monitor.
        {settings2016, L"dpiAwareness", L"PerMonitorV2"},
        // Before: per monitor from Windows 8.1 on, the system's DPI before that.
        {settings2005, L"dpiAware", L"true/pm"},
        {settings2005, L"dpiAwareness", nullptr},
        {settings2016, L"dpiAware", nullptr},
    };
    for (const Setting& setting : settings) {
        wchar_t value[64] = {};
        SIZE_T written = 0;
        const bool found =
            QueryActCtxSettingsW(0, context, setting.nameSpace, setting.name, value, std::size(value), &written);
        const std::string row = Utf8(setting.name) + " in " + Utf8(setting.nameSpace);
        if (setting.value)
            EXPECT_EQ(std::wstring(setting.value), found ? std::wstring(value) : L"(not found)") << row;
        else
            EXPECT_FALSE(found) << row << " is there: " << Utf8(value);
    }

    // Windows 7, 8, 8.1, and 10 and 11, which share one identifier.
    const GUID windows7 = {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}};
    const GUID windows8 = {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}};
    const GUID windows81 = {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}};
    const GUID windows10 = {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}};
    std::vector<BYTE> buffer(1024);
    SIZE_T needed = 0;
    ASSERT_TRUE(QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, buffer.data(),
                             buffer.size(), &needed))
        << "error " << GetLastError();
    // Windows 10 1903 and later (and Wine) give each element a
    // MaxVersionTested too: 32 bytes each from offset 8. Earlier systems give
    // 20 bytes each from offset 4, the layout that the headers here declare.
    DWORD count = 0;
    std::memcpy(&count, buffer.data(), sizeof(count));
    const bool withVersion = needed == 8 + 32 * SIZE_T(count);
    const size_t first = withVersion ? 8 : 4;
    const size_t stride = withVersion ? 32 : sizeof(COMPATIBILITY_CONTEXT_ELEMENT);
    ASSERT_LE(first + stride * count, buffer.size()) << count << " elements in " << needed << " bytes";
    std::vector<std::string> named;
    for (DWORD i = 0; i < count; ++i) {
        GUID id = {};
        ACTCTX_COMPATIBILITY_ELEMENT_TYPE type = {};
        std::memcpy(&id, buffer.data() + first + stride * i, sizeof(id));
        std::memcpy(&type, buffer.data() + first + stride * i + sizeof(id), sizeof(type));
        if (type != ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
            continue;
        named.push_back(IsEqualGUID(id, windows7)    ? "Windows 7"
                        : IsEqualGUID(id, windows8)  ? "Windows 8"
                        : IsEqualGUID(id, windows81) ? "Windows 8.1"
                        : IsEqualGUID(id, windows10) ? "Windows 10 and 11"
                                                     : "another system");
    }
    EXPECT_EQ((std::vector<std::string>{"Windows 7", "Windows 8", "Windows 8.1", "Windows 10 and 11"}), named);
    ReleaseActCtx(context);
}

INSTANTIATE_TEST_SUITE_P(Builds, ResourceTest, testing::ValuesIn(builds),
                         [](const testing::TestParamInfo<Build>& info) { return std::string(info.param.name); });

} // namespace
