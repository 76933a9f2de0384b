// A request carried out in this process, with the machine's classes redirected to
// a scratch key: only the named types change, the shell hears of it once, and
// the result says whether every named type ended as asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "request/AssociationRequest.h"
#include "AssociationStates.h"
#include "engine/FileAssociation.h"
#include "RegistrySandbox.h"
#include "ShellNotifications.h"

namespace {

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

const RegEntry otherIcon = Sz(L".ico", L"", L"Other.Icon");
const RegEntry otherCursor = Sz(L".cur", L"", L"Other.Cursor");

// The description comes from the string table of the program that runs
// the request, which this test program does not carry: it is empty here.
std::vector<RegEntry> Associated(const ZFileType& type)
{
    return AssociatedExtension(type) + EditorProgIdKey(type, TestEditorPath(), ZString(type.descriptionId).c_str());
}

ZAssociationRequest Request(ZTypeChange icon, ZTypeChange cursor, ZTypeChange vantle)
{
    ZAssociationRequest request;
    request.changes = {icon, cursor, vantle};
    return request;
}

class AssociationRequestTest : public RegistrySandbox {};

TEST_F(AssociationRequestTest, OnlyTheNamedTypesChangeAndTheShellHearsOnce)
{
    const std::vector<RegEntry> start = std::vector<RegEntry>{otherIcon, otherCursor} + Associated(vtl);
    const auto none = ZTypeChange::none;
    const auto associate = ZTypeChange::associate;
    const auto release = ZTypeChange::release;
    struct Row {
        const char* name;
        ZAssociationRequest request;
        std::vector<RegEntry> end;
    } rows[] = {
        {"nothing named", Request(none, none, none), start},
        {"one associated", Request(none, associate, none),
         std::vector<RegEntry>{otherIcon, Moved(otherCursor, L".cur", backupValueName)} + Associated(cur) +
             Associated(vtl)},
        {"one released", Request(none, none, release), {otherIcon, otherCursor}},
        {"each its own change", Request(associate, release, release),
         std::vector<RegEntry>{Moved(otherIcon, L".ico", backupValueName), otherCursor} + Associated(ico)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset(start);
        ShellNotifications notifications;
        ASSERT_TRUE(notifications.Registered());
        ZRunLog noRecord;
        EXPECT_TRUE(ApplyAssociationRequest(row.request, noRecord));
        EXPECT_EQ(DumpEntries(row.end), Dump());
        EXPECT_EQ(row.request.IsEmpty() ? 0 : 1, notifications.Count());
    }
}

TEST_F(AssociationRequestTest, ATypeThatCannotBeChangedFailsTheRequestAndTheOthersAreDone)
{
    for (const ZTypeChange change : {ZTypeChange::associate, ZTypeChange::release}) {
        const bool associate = change == ZTypeChange::associate;
        SCOPED_TRACE(associate ? "associate" : "release");
        const std::vector<RegEntry> icon = associate ? std::vector<RegEntry>{otherIcon} : Associated(ico);
        Reset(icon + std::vector<RegEntry>{otherCursor});
        Lock(L".ico");
        ZRunLog noRecord;
        EXPECT_FALSE(ApplyAssociationRequest(Request(change, change, change), noRecord));
        Unlock(L".ico");
        const std::vector<RegEntry> others = associate
                                                 ? std::vector<RegEntry>{Moved(otherCursor, L".cur", backupValueName)} +
                                                       Associated(cur) + Associated(vtl)
                                                 : std::vector<RegEntry>{otherCursor};
        EXPECT_EQ(DumpEntries(icon + others), Dump());
    }
}

} // namespace
