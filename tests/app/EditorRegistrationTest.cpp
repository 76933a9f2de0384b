// The editor's registration as a program that Settings' Default apps
// offers: written with the first type associated, listing each associated
// type, and taken away with the last; what other programs wrote stays as it
// was. Requests are carried out in this process, with HKEY_LOCAL_MACHINE
// redirected to a scratch key.
//
// Wine differs from Windows here: nothing in it reads Capabilities,
// FileAssociations or RegisteredApplications (no Default apps, no Settings),
// and it redirects HKEY_LOCAL_MACHINE\Software\RegisteredApplications for a
// 32-bit program, where Windows 7 and later share it between the views. So
// these tests check what is written, and the scratch key, below
// HKEY_CURRENT_USER, is one key in both views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssociationStates.h"
#include "engine/EditorRegistration.h"
#include "engine/FileAssociation.h"
#include "RegistrySandbox.h"
#include "request/AssociationRequest.h"
#include "resource.h"
#include "TestPrinters.h"

namespace {

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

const auto none = ZTypeChange::none;
const auto associate = ZTypeChange::associate;
const auto release = ZTypeChange::release;

ZAssociationRequest Request(ZTypeChange icon, ZTypeChange cursor, ZTypeChange vantle)
{
    ZAssociationRequest request;
    request.changes = {icon, cursor, vantle};
    return request;
}

// As this test program writes it: without the program's string table, the
// description is empty.
std::vector<RegEntry> Registration(const std::vector<const ZFileType*>& listed)
{
    return std::vector<RegEntry>{Key(L"RegisteredApplications")} +
           EditorRegistration(listed, ZString(IDS_APPLICATION_DESCRIPTION).c_str());
}

// The registration cut short before RegisteredApplications names it.
std::vector<RegEntry> Unnamed(std::vector<RegEntry> registration)
{
    registration.pop_back();
    return registration;
}

class EditorRegistrationTest : public RegistrySandbox {
protected:
    bool Apply(const ZAssociationRequest& request)
    {
        ZRunLog noRecord;
        return ApplyAssociationRequest(request, noRecord);
    }
};

TEST_F(EditorRegistrationTest, ItListsEachAssociatedTypeAndGoesWithTheLast)
{
    const struct Step {
        const char* name;
        ZAssociationRequest request;
        std::vector<const ZFileType*> listed;
    } steps[] = {
        {"the first type", Request(associate, none, none), {&ico}},
        {"two more", Request(none, associate, associate), {&ico, &cur, &vtl}},
        {"all again", Request(associate, associate, associate), {&ico, &cur, &vtl}},
        {"one released", Request(none, release, none), {&ico, &vtl}},
        {"one associated, one released", Request(associate, associate, release), {&ico, &cur}},
        {"nothing named", Request(none, none, none), {&ico, &cur}},
        {"the last released", Request(release, release, release), {}},
        {"released again", Request(release, release, release), {}},
        {"from nothing", Request(associate, release, associate), {&ico, &vtl}},
    };
    ResetSoftware({});
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_TRUE(Apply(step.request));
        EXPECT_EQ(DumpEntries(Registration(step.listed)), DumpSoftware());
        const ZRegistrationState state = ReadRegistration();
        EXPECT_FALSE(state.unfinished);
        for (size_t i = 0; i < managedTypeCount; ++i)
            EXPECT_EQ(AssociatedTypes()[i], state.listed[i]) << Utf8(managedFileTypes[i].extension);
    }
}

TEST_F(EditorRegistrationTest, WhatOtherProgramsWroteStaysAsItWas)
{
    const std::wstring capabilities = L"Glyphix4\\Capabilities";
    const std::vector<RegEntry> otherProgram = {
        Sz(L"RegisteredApplications", L"Other", L"Software\\Other\\Capabilities"),
        Sz(L"Other\\Capabilities", L"ApplicationDescription", L"Another program")};
    const RegEntry othersEntry = Sz(capabilities + L"\\FileAssociations", L".png", L"Other.Png");
    const RegEntry othersIcoEntry = Sz(capabilities + L"\\FileAssociations", L".ico", L"Other.Icon");
    const std::vector<RegEntry> beside = {Sz(L"Glyphix4", L"InstallPath", L"C:\\Glyphix"),
                                          Sz(capabilities, L"Hidden", L"1"), othersEntry};
    const RegEntry othersName = Sz(L"RegisteredApplications", L"Glyphix4", L"Software\\Glyphix\\Editor\\Capabilities");
    const RegEntry ourNameInOtherCase =
        Sz(L"RegisteredApplications", L"Glyphix4", L"software\\glyphix4\\CAPABILITIES");
    const std::vector<RegEntry> all = Registration({&ico, &cur, &vtl});
    const struct Row {
        const char* name;
        std::vector<RegEntry> start;
        std::vector<RegEntry> associated; // after associating every type
        std::vector<RegEntry> released;   // after releasing them again
    } rows[] = {
        {"other programs' registrations", otherProgram, otherProgram + all, otherProgram + Registration({})},
        // The name is taken by a registration of the editor's own: the
        // utility's key would not be read, and that one is not the utility's.
        {"the value names another key", otherProgram + std::vector<RegEntry>{othersName},
         otherProgram + std::vector<RegEntry>{othersName}, otherProgram + std::vector<RegEntry>{othersName}},
        {"values and entries of others in the keys", beside, beside + all, beside + Registration({})},
        {"another ProgID for a managed type", {othersIcoEntry},
         Registration({&cur, &vtl}) + std::vector<RegEntry>{othersIcoEntry},
         Registration({}) + std::vector<RegEntry>{othersIcoEntry}},
        // The registry reads the key's name in any case: it is the utility's.
        {"the key named in other letter case", {ourNameInOtherCase},
         Unnamed(Registration({&ico, &cur, &vtl})) + std::vector<RegEntry>{ourNameInOtherCase},
         Registration({})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset({});
        ResetSoftware(row.start);
        EXPECT_TRUE(Apply(Request(associate, associate, associate)));
        EXPECT_EQ(DumpEntries(std::vector<RegEntry>{Key(L"RegisteredApplications")} + row.associated),
                  DumpSoftware());
        EXPECT_TRUE(Apply(Request(release, release, release)));
        EXPECT_EQ(DumpEntries(std::vector<RegEntry>{Key(L"RegisteredApplications")} + row.released),
                  DumpSoftware());
        EXPECT_EQ("", Dump()) << "every type released";
    }
}

// Associated by an older version, which wrote no registration: a run that
// only releases takes away, and adds nothing.
TEST_F(EditorRegistrationTest, ARunThatOnlyReleasesRegistersNothing)
{
    Reset(AssociatedExtension(ico) + EditorProgIdKey(ico) + AssociatedExtension(cur) + EditorProgIdKey(cur));
    ResetSoftware({});
    EXPECT_TRUE(Apply(Request(none, release, none)));
    EXPECT_EQ(DumpEntries(Registration({})), DumpSoftware());
    EXPECT_TRUE(Apply(Request(associate, none, none)));
    EXPECT_EQ(DumpEntries(Registration({&ico})), DumpSoftware());
}

// Like a type, the registration that cannot be changed fails the request,
// and the types are done all the same; but a type that the registration
// still lists keeps its ProgID, which the entry names.
TEST_F(EditorRegistrationTest, ARegistrationThatCannotBeChangedFailsTheRequestAndNamesNoMissingProgId)
{
    ResetSoftware({});
    ASSERT_TRUE(Apply(Request(associate, none, none)));

    LockKey(Software(), L"Glyphix4\\Capabilities\\FileAssociations");
    EXPECT_FALSE(Apply(Request(release, associate, none))) << "nothing can be listed or taken out";
    UnlockKey(Software(), L"Glyphix4\\Capabilities\\FileAssociations");
    EXPECT_EQ(DumpEntries(Registration({&ico}) +
                          std::vector<RegEntry>{Sz(L"Glyphix4", unfinishedValueName, L"registration")}),
              DumpSoftware());
    EXPECT_TRUE(ReadRegistration().unfinished);
    EXPECT_TRUE(HoldsExactly(Root(), Sz(L".cur", L"", cur.progId))) << "the other type is associated all the same";
    EXPECT_TRUE(HoldsExactly(Root(), Sz(L".ico", L"", ico.progId))) << "the listed one is not released";
    EXPECT_TRUE(HoldsExactly(Root(), Key(std::wstring(ico.progId) + L"\\shell\\open\\command"))) << Dump();

    // The next run finishes.
    EXPECT_TRUE(Apply(Request(release, associate, none)));
    EXPECT_EQ(DumpEntries(Registration({&cur})), DumpSoftware());
    EXPECT_TRUE(Apply(Request(release, release, release)));
    EXPECT_EQ(DumpEntries(Registration({})), DumpSoftware());
    EXPECT_EQ("", Dump());
}

} // namespace
