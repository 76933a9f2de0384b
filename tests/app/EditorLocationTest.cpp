// Whether an object on the editor's path lets an account other than SYSTEM,
// Administrators and TrustedInstaller put a program in the editor's place:
// security descriptors as Windows sets them on a real machine, written in
// SDDL, judged in this process.
#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <string>

#include "safety/EditorLocation.h"
#include "TestPrinters.h"

namespace {

#define TI L"S-1-5-80-956008885-3425701886-2446085189-1425493291-2440219718"
#define STANDARD_USER_A "S-1-5-21-1004336348-1177238915-682003330-1001"
#define STANDARD_USER L"" STANDARD_USER_A

// C:\ as Windows 10 sets it up: Authenticated Users may make folders in the
// root itself, and get Modify on what they make there.
const wchar_t driveRoot[] = L"O:SYG:SYD:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)"
                            L"(A;OICIIO;SDGXGWGR;;;AU)(A;;LC;;;AU)(A;OICIIO;GA;;;CO)";
// C:\Program Files, owned by TrustedInstaller.
const wchar_t programFiles[] =
    L"O:" TI L"G:" TI L"D:PAI(A;;FA;;;" TI L")(A;CIIO;GA;;;" TI L")(A;;0x1301bf;;;SY)(A;OICIIO;GA;;;SY)"
    L"(A;;0x1301bf;;;BA)(A;OICIIO;GA;;;BA)(A;;0x1200a9;;;BU)(A;OICIIO;GXGR;;;BU)(A;OICIIO;GA;;;CO)"
    L"(A;;0x1200a9;;;AC)(A;OICIIO;GXGR;;;AC)(A;;0x1200a9;;;S-1-15-2-2)(A;OICIIO;GXGR;;;S-1-15-2-2)";
// A program's folder that an elevated setup made there, and its program.
const wchar_t programFolder[] =
    L"O:BAG:SYD:AI(A;ID;FA;;;" TI L")(A;CIIOID;GA;;;" TI L")(A;ID;FA;;;SY)(A;OICIIOID;GA;;;SY)(A;ID;FA;;;BA)"
    L"(A;OICIIOID;GA;;;BA)(A;ID;0x1200a9;;;BU)(A;OICIIOID;GXGR;;;BU)(A;OICIIOID;GA;;;CO)(A;ID;0x1200a9;;;AC)"
    L"(A;OICIIOID;GXGR;;;AC)";
const wchar_t programFile[] = L"O:BAG:SYD:AI(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;0x1200a9;;;BU)(A;ID;0x1200a9;;;AC)";
// A folder that a user made in C:\, and one that an administrator made
// there: both inherit Modify for Authenticated Users.
const wchar_t toolsOfAUser[] = L"O:" STANDARD_USER L"D:AI(A;OICIID;FA;;;BA)(A;OICIID;FA;;;SY)(A;OICIID;0x1200a9;;;BU)"
                               L"(A;ID;0x1301bf;;;AU)(A;OICIIOID;SDGXGWGR;;;AU)";
const wchar_t toolsOfAnAdministrator[] = L"O:BAD:AI(A;OICIID;FA;;;BA)(A;OICIID;FA;;;SY)(A;OICIID;0x1200a9;;;BU)"
                                         L"(A;ID;0x1301bf;;;AU)(A;OICIIOID;SDGXGWGR;;;AU)";

struct Row {
    const char* name;
    std::wstring sddl;
    ZPathPart part;
    // "" when nothing is open; else "owner <SID>", "<SID> 0x<access>",
    // "any account 0x<access>" or "no DACL".
    std::string open;
};

std::string SidText(PSID sid)
{
    if (!sid)
        return "any account";
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return "?";
    std::string utf8 = Utf8(text);
    LocalFree(text);
    return utf8;
}

std::string Judged(const Row& row)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(row.sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return "SDDL not read, error " + std::to_string(GetLastError());
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    BOOL present = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorOwner(descriptor, &owner, &defaulted);
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    // A descriptor without a DACL and one with a null DACL both reach the
    // check as a null DACL, as GetSecurityInfo gives them.
    const ZObjectJudgement judgement = JudgeObjectSecurity(owner, present ? dacl : nullptr, row.part);
    std::string open;
    char access[16];
    switch (judgement.exposure) {
    case ZExposure::none:
        break;
    case ZExposure::owner:
        open = "owner " + SidText(judgement.account);
        break;
    case ZExposure::allowed:
        snprintf(access, sizeof(access), " 0x%lx", judgement.access);
        open = SidText(judgement.account) + access;
        break;
    case ZExposure::noDacl:
        open = "no DACL";
        break;
    }
    LocalFree(descriptor);
    return open;
}

void JudgeRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows)
        EXPECT_EQ(row.open, Judged(row)) << row.name;
}

const ZPathPart file = ZPathPart::editorFile;
const ZPathPart folder = ZPathPart::editorFolder;
const ZPathPart above = ZPathPart::folderAbove;
const ZPathPart link = ZPathPart::link;

TEST(EditorLocationTest, AProperInstallIsSafe)
{
    JudgeRows({
        {"C:\\ above", driveRoot, above, ""},
        {"Program Files above", programFiles, above, ""},
        {"the program's folder", programFolder, folder, ""},
        {"the program", programFile, file, ""},
        {"the program, installed by a Windows Installer service", L"O:SYD:AI(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;0x1200a9;;;BU)", file, ""},
        {"owned by TrustedInstaller", L"O:" TI L"D:(A;;FA;;;" TI L")(A;;0x1200a9;;;WD)", file, ""},
        {"OWNER RIGHTS of a trusted owner", L"O:BAD:(A;;FA;;;S-1-3-4)(A;;0x1200a9;;;BU)", folder, ""},
        {"CREATOR OWNER on the object itself grants no one", L"O:BAD:(A;;FA;;;CO)", folder, ""},
        {"inherit-only write for Users", L"O:BAD:(A;OICIIO;GA;;;BU)(A;;0x1200a9;;;BU)", folder, ""},
        {"a deny ACE takes nothing away from the judgement", L"O:BAD:(D;;FA;;;BU)(A;;FA;;;BA)", file, ""},
        {"an empty DACL", L"O:BAD:", file, ""},
        {"Users may set attributes and extended attributes", L"O:BAD:(A;;0x110;;;BU)", file, ""},
        // Adding to a folder above leaves what is below as it is.
        {"Users may add files and folders above", L"O:BAD:(A;;0x6;;;BU)", above, ""},
        {"generic write for Users above", L"O:BAD:(A;;GW;;;BU)", above, ""},
        // What is added below a link is added where it leads.
        {"Users add folders to a link", L"O:BAD:(A;;0x4;;;BU)", link, ""},
        {"a junction as an administrator makes it in C:\\Program Files", programFolder, link, ""},
    });
}

TEST(EditorLocationTest, AnObjectThatOtherAccountsMayChangeIsOpen)
{
    JudgeRows({
        {"C:\\ as the editor's folder: Authenticated Users add folders", driveRoot, folder, "S-1-5-11 0x4"},
        {"a user's folder in C:\\", toolsOfAUser, folder, "owner " STANDARD_USER_A},
        {"an administrator's folder in C:\\, as the editor's", toolsOfAnAdministrator, folder, "S-1-5-11 0x10006"},
        // Modify holds DELETE: the folder can be renamed and another made.
        {"an administrator's folder in C:\\, above", toolsOfAnAdministrator, above, "S-1-5-11 0x10000"},
        {"Users Modify", L"O:BAD:(A;OICI;0x1301bf;;;BU)", above, "S-1-5-32-545 0x10000"},
        {"Users delete children above", L"O:BAD:(A;;0x40;;;BU)", above, "S-1-5-32-545 0x40"},
        {"Users generic write on the editor's folder", L"O:BAD:(A;;GW;;;BU)", folder, "S-1-5-32-545 0x40000000"},
        {"Users add files to the editor's folder", L"O:BAD:(A;;0x2;;;BU)", folder, "S-1-5-32-545 0x2"},
        {"Everyone WRITE_DAC on the program", L"O:BAD:(A;;FA;;;BA)(A;;WD;;;WD)", file, "S-1-1-0 0x40000"},
        {"Everyone WRITE_OWNER on a folder above", L"O:BAD:(A;;WO;;;WD)", above, "S-1-1-0 0x80000"},
        {"Interactive generic all above", L"O:BAD:(A;;GA;;;IU)", above, "S-1-5-4 0x10000000"},
        {"Users append to the program", L"O:BAD:(A;;0x4;;;BU)", file, "S-1-5-32-545 0x4"},
        {"a standard user owns the program", L"O:" STANDARD_USER L"D:(A;;FA;;;BA)", file, "owner " STANDARD_USER_A},
        {"OWNER RIGHTS of a standard user", L"O:" STANDARD_USER L"D:(A;;FA;;;S-1-3-4)", file, "owner " STANDARD_USER_A},
        // A null DACL ("D:NO_ACCESS_CONTROL", which Wine's converter reads
        // as an empty one) reaches the check as no DACL does.
        {"no DACL", L"O:BA", above, "no DACL"},
        // A link is rewritten through its data or its attributes
        // (FSCTL_SET_REPARSE_POINT), which count nowhere else.
        {"Users write a link's attributes", L"O:BAD:(A;;0x100;;;BU)", link, "S-1-5-32-545 0x100"},
        {"Users write a link's data", L"O:BAD:(A;;0x2;;;BU)", link, "S-1-5-32-545 0x2"},
        {"Users generic write on a link", L"O:BAD:(A;;GW;;;BU)", link, "S-1-5-32-545 0x40000000"},
        {"a junction that Authenticated Users inherit Modify on from C:\\", toolsOfAnAdministrator, link,
         "S-1-5-11 0x10102"},
        {"a standard user's link", L"O:" STANDARD_USER L"D:(A;;FA;;;BA)", link, "owner " STANDARD_USER_A},
    });
}

} // namespace
