// A run of the utility cut short at any registry change of its own, as a
// process that is killed, crashes or loses power: at every such point no
// type has lost the value it had before the editor, none is broken (its
// extension names the editor's ProgID only while that key is complete), and
// the next run with the same request ends exactly where a run that was never
// cut short ends, with nothing of the cut run left behind. The same holds for
// the editor's registration as a program: at no point does it list a type
// whose ProgID is not whole, or does RegisteredApplications name it while it
// is not whole, and the next run brings it in step.
//
// One run, paused before each of its changes in turn, shows what the
// registry holds at every point: an end there, which the seam makes right
// before the change and without any cleanup, leaves exactly that. Each
// point's registry is then restored for its checks and the next run. Points
// that leave the very same registry share one next run, as the program does
// the same from the same registry: so does the first point, before any
// change, with the next request run alone from the start, and the cut request
// run whole with the next one when the two are the same. A real end at one
// point shows that the pause shows what an end leaves.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "AssociationStates.h"
#include "engine/FileAssociation.h"
#include "RegistrySandbox.h"
#include "RegistrySeamCodes.h"
#include "SeamedRun.h"
#include "StartStates.h"
#include "TestPrinters.h"

namespace {

// A run cut short, then the next run: the same request again, or the
// other one (an uninstaller's release after an installer's association).
struct Sequence {
    const char* name;
    const wchar_t* cut;
    const wchar_t* next;
};

const Sequence sequences[] = {
    {"AssociateAll", L"/ASSOCIATE", L"/ASSOCIATE"},
    {"ReleaseAll", L"/RELEASE", L"/RELEASE"},
    {"AssociateAndRelease", L"/ASSOCIATE:ico -release:.CUR,vtl", L"/ASSOCIATE:ico -release:.CUR,vtl"},
    {"AssociateThenRelease", L"/ASSOCIATE", L"/RELEASE"},
    {"ReleaseThenAssociate", L"/RELEASE", L"/ASSOCIATE"},
};

// The 64-bit build runs every state and sequence. The 32-bit one, whose
// programs run under emulation here at several times the cost of each of
// these many runs, runs the first three of each: other programs' values and a
// type without a key, this version's association and an older one's, each
// cut short and repeated. The rest runs the same code in the 64-bit build.
const int sequenceCount = everyCase ? static_cast<int>(std::size(sequences)) : 3;
const int stateCount = everyCase ? static_cast<int>(StartStates().size()) : 3;

// What the registry holds at a point: the classes and the rest of Software,
// where the editor's registration lives.
struct Point {
    std::vector<RegEntry> classes;
    std::vector<RegEntry> software;

    bool operator==(const Point& other) const { return classes == other.classes && software == other.software; }
};

class InterruptionTest : public RegistrySandbox, public testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void CheckWhole(const StartState& state)
    {
        ::CheckWhole(Root(), state, Dump());
        CheckRegistrationWhole();
    }

    // Each type the registration lists has its ProgID whole, and
    // RegisteredApplications names the Capabilities key only while that
    // holds the editor's name, description and icon.
    void CheckRegistrationWhole()
    {
        for (const ZFileType& type : managedFileTypes) {
            if (!HoldsExactly(Software(), Sz(L"Glyphix4\\Capabilities\\FileAssociations", type.extension, type.progId)))
                continue;
            const std::wstring progId = type.progId;
            EXPECT_TRUE(HasValue(Root(), (progId + L"\\shell\\open\\command").c_str(), nullptr) &&
                        HasValue(Root(), (progId + L"\\DefaultIcon").c_str(), nullptr))
                << Utf8(type.extension) << " is listed without its ProgID:\n" << Dump() << DumpSoftware();
        }
        if (HoldsExactly(Software(), Sz(L"RegisteredApplications", L"Glyphix4", L"Software\\Glyphix4\\Capabilities"))) {
            for (const wchar_t* value : {L"ApplicationName", L"ApplicationDescription", L"ApplicationIcon"}) {
                EXPECT_TRUE(HasValue(Software(), L"Glyphix4\\Capabilities", value))
                    << "named without " << Utf8(value) << ":\n" << DumpSoftware();
            }
        }
    }

    static bool HasValue(HKEY root, const wchar_t* key, const wchar_t* value)
    {
        return RegGetValueW(root, key, value, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }

    Point Now() const { return {Snapshot(), SoftwareSnapshot()}; }
    void ResetTo(const Point& point)
    {
        Reset(point.classes);
        LoadEntries(Software(), point.software);
    }
};

TEST_P(InterruptionTest, EndedAtEveryChangeNothingIsLostOrBrokenAndTheNextRunFinishes)
{
    const StartState state = StartStates()[std::get<0>(GetParam())];
    const Sequence& sequence = sequences[std::get<1>(GetParam())];
    SCOPED_TRACE(std::string(state.name) + ", " + Utf8(sequence.cut) + " cut short, then " + Utf8(sequence.next));

    // Where the two runs end when neither is cut short, that the finished
    // request run again changes nothing, and where the next run ends alone,
    // as it does for a type the cut run had not touched yet.
    struct NextRun {
        SeamedRun run;
        std::string after;
        std::string software;
    };
    Reset(Entries(state));
    const std::string start = Dump();
    const Point startEntries = Now();
    const SeamedRun whole = RunSeamed(RootPath(), sequence.cut);
    ASSERT_EQ(0, whole.exitCode) << whole.output;
    ASSERT_GE(whole.changes, 0) << whole.output;
    CheckWhole(state);
    const Point wholeEnd = Now();
    const NextRun wholeRun{whole, Dump(), DumpSoftware()};
    ASSERT_EQ(0, RunSeamed(RootPath(), sequence.next).exitCode);
    const std::string end = Dump();
    const std::string endSoftware = DumpSoftware();
    EXPECT_EQ(std::string::npos, end.find("glyphix4.unfinished")) << end;
    EXPECT_EQ(std::string::npos, endSoftware.find("glyphix4.unfinished")) << endSoftware;
    const SeamedRun again = RunSeamed(RootPath(), sequence.next);
    EXPECT_EQ(0, again.exitCode) << again.output;
    EXPECT_EQ(end, Dump()) << "after a second run";
    EXPECT_EQ(endSoftware, DumpSoftware()) << "after a second run";
    NextRun alone = wholeRun;
    if (std::wstring(sequence.cut) != sequence.next) {
        Reset(Entries(state));
        alone.run = RunSeamed(RootPath(), sequence.next);
        ASSERT_EQ(0, alone.run.exitCode) << alone.run.output;
        alone.after = Dump();
        alone.software = DumpSoftware();
    }
    const std::string& nextAlone = alone.after;

    // The registry at each point, as the run is about to make the change.
    Reset(Entries(state));
    SteeredRun stepped;
    SeamSteering eachChange;
    eachChange.pauseAt = 1;
    eachChange.pauseEach = true;
    ASSERT_TRUE(stepped.Start(RootPath(), sequence.cut, eachChange));
    std::vector<Point> points;
    while (stepped.Paused()) {
        points.push_back(Now());
        stepped.GoOn();
    }
    const SeamedRun steppedEnd = stepped.Finish();
    ASSERT_EQ(0, steppedEnd.exitCode) << steppedEnd.output;
    ASSERT_EQ(steppedEnd.changes, static_cast<int>(points.size())) << "pauses\n" << steppedEnd.output;
    ASSERT_EQ(whole.changes, steppedEnd.changes) << steppedEnd.output;
    EXPECT_TRUE(Now() == wholeEnd) << "the paused run ended elsewhere:\n" << Dump() << DumpSoftware();

    // A real end, at a point whose change alters the registry, so that an
    // end one change late would show.
    if (whole.changes > 0) {
        int endAt = (whole.changes + 1) / 2;
        while (endAt < whole.changes && points[endAt - 1] == points[endAt])
            ++endAt;
        SCOPED_TRACE("really ended at change " + std::to_string(endAt) + " of " + std::to_string(whole.changes));
        Reset(Entries(state));
        const SeamedRun cut = RunSeamed(RootPath(), sequence.cut, endAt);
        ASSERT_EQ(static_cast<long>(endedAtTheChange), cut.exitCode) << cut.output;
        EXPECT_EQ(DumpEntries(points[endAt - 1].classes), Dump()) << "not as the pause there showed";
        EXPECT_EQ(DumpEntries(points[endAt - 1].software), DumpSoftware()) << "not as the pause there showed";
        EXPECT_TRUE(Now() == points[endAt - 1]) << "not exactly as the pause there showed";
    }

    // The next run from each point; one for each distinct registry.
    std::vector<NextRun> nextRuns(points.size());
    int distinct = 0;
    for (int endAt = 1; endAt <= whole.changes; ++endAt) {
        const auto point = static_cast<size_t>(endAt - 1);
        const auto alike = static_cast<size_t>(std::find(points.begin(), points.end(), points[point]) - points.begin());
        const bool asAtTheStart = points[point] == startEntries;
        SCOPED_TRACE("ended at change " + std::to_string(endAt) + " of " + std::to_string(whole.changes) +
                     (alike == point ? "" : ", which leaves the registry as at change " + std::to_string(alike + 1)) +
                     (asAtTheStart ? ", as at the start" : ""));
        ResetTo(points[point]);
        CheckWhole(state);
        const std::string afterCut = Dump();

        if (alike == point) {
            ++distinct;
            if (!asAtTheStart) {
                nextRuns[point].run = RunSeamed(RootPath(), sequence.next);
                nextRuns[point].after = Dump();
                nextRuns[point].software = DumpSoftware();
            }
        }
        const NextRun& nextRun = asAtTheStart ? alone : nextRuns[alike];
        const SeamedRun& next = nextRun.run;
        const std::string& after = nextRun.after;
        EXPECT_EQ(0, next.exitCode) << next.output;
        EXPECT_EQ(std::string::npos, after.find("glyphix4.unfinished")) << after;
        for (const ZFileType& type : managedFileTypes) {
            const bool untouched = PartOf(afterCut, type) == PartOf(start, type);
            EXPECT_EQ(PartOf(untouched ? nextAlone : end, type), PartOf(after, type))
                << Utf8(type.extension) << " after the next run";
        }
        EXPECT_EQ(PartOf(end, nullptr), PartOf(after, nullptr)) << "other keys after the next run";
        EXPECT_EQ(asAtTheStart ? alone.software : endSoftware, nextRun.software)
            << "the editor's registration after the next run";
        if (HasFailure())
            return;
    }
    // The figures, for the record.
    printf("%s, %ls: %d registry changes, each a point at which the run was ended; %d distinct registries there\n",
           state.name, sequence.cut, whole.changes, distinct);
}

INSTANTIATE_TEST_SUITE_P(StatesAndRequests, InterruptionTest,
                         testing::Combine(testing::Range(0, stateCount), testing::Range(0, sequenceCount)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "State" + std::to_string(std::get<0>(info.param)) + "_" +
                                    sequences[std::get<1>(info.param)].name;
                         });

} // namespace
