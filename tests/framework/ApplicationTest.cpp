// The application object and the process-wide state, in the test program's
// own process (its application object is in TestMain.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessState.h"
#include "SystemVersion.h"
#include "TestPrinters.h"
#include "TestResources.h"
#include "ZApplication.h"
#include "window/ZWnd.h"

namespace {

class SecondApplication : public ZApplication {
public:
    bool InitInstance() override { return true; }
};

TEST(ApplicationTest, TheApplicationIsRegisteredWithThisModule)
{
    ZApplication* application = GetApplication();
    ASSERT_NE(nullptr, application);
    EXPECT_EQ(GetModuleHandleW(nullptr), application->GetHandle());
    EXPECT_EQ(GetModuleHandleW(nullptr), GetResourceHandle());
    EXPECT_EQ(GetModuleHandleW(nullptr), GetInstanceHandle());
    EXPECT_EQ(ZString(L"Application"), application->GetAppName());
    EXPECT_TRUE(ProcessTablesAlive());
}

TEST(ApplicationTest, HelpFileIsTheModulesFileNameWithHlp)
{
    EXPECT_EQ(ZString(L"framework_tests.hlp"), GetApplication()->GetHelpFile());
}

TEST(ApplicationTest, SecondApplicationThrowsZeroAndTheFirstStays)
{
    ZApplication* const first = GetApplication();
    int thrown = -1;
    try {
        SecondApplication second;
    } catch (int value) {
        thrown = value;
    }
    EXPECT_EQ(0, thrown) << "a second application must throw 0";
    EXPECT_EQ(first, GetApplication());
}

TEST(ApplicationTest, AttachIsAlwaysRefused)
{
    ZApplication* application = GetApplication();
    HINSTANCE before = application->GetHandle();
    EXPECT_FALSE(application->Attach(GetModuleHandleW(L"kernel32.dll")));
    EXPECT_EQ(before, application->GetHandle());
}

TEST(ApplicationTest, SetAppNameTakesTheFirstLineAndIgnoresMissingStrings)
{
    ZApplication* application = GetApplication();
    const ZString before = application->GetAppName();

    EXPECT_TRUE(application->SetAppName(IDS_TEST_TWO_LINES));
    EXPECT_EQ(ZString(L"First line"), application->GetAppName());
    EXPECT_TRUE(application->SetAppName(IDS_TEST_MISSING));
    EXPECT_EQ(ZString(L"First line"), application->GetAppName());
    EXPECT_TRUE(application->SetAppName(IDS_TEST_JAPANESE));
    EXPECT_EQ(ZString(L"\u95a2\u9023\u4ed8\u3051\u8a2d\u5b9a"), application->GetAppName());

    // The other tests of this process see the name it had.
    application->SetAppName(IDS_TEST_DEFAULT_NAME);
    EXPECT_EQ(before, application->GetAppName());
}

TEST(ApplicationTest, ModuleHandleSetters)
{
    HINSTANCE self = GetModuleHandleW(nullptr);
    HINSTANCE kernel = GetModuleHandleW(L"kernel32.dll");

    SetModuleHandles(kernel);
    EXPECT_EQ(kernel, GetResourceHandle());
    EXPECT_EQ(kernel, GetInstanceHandle());

    SetModuleHandles(nullptr);
    EXPECT_EQ(self, GetResourceHandle()) << "null stands for this program's module";
    EXPECT_EQ(self, GetInstanceHandle());

    SetResourceHandle(nullptr);
    EXPECT_EQ(self, GetInstanceHandle()) << "only the resource handle changes";
    try {
        GetResourceHandle();
        ADD_FAILURE() << "GetResourceHandle must throw while unset";
    } catch (int thrown) {
        EXPECT_EQ(0, thrown);
    }
    SetResourceHandle(self);
    EXPECT_EQ(self, GetResourceHandle());
}

// Records its own deletion in a shared log.
class LoggedObject : public ZObject {
public:
    LoggedObject(std::vector<int>& log, int id) : log(log), id(id) {}
    ~LoggedObject() override { log.push_back(id); }
    bool IsValid() const override { return true; }

private:
    std::vector<int>& log;
    int id;
};

// A bound window that is the application's main window for one test.
class ScopedMainWindow {
public:
    explicit ScopedMainWindow(ZWnd* object = nullptr) : object(object ? object : &ownObject)
    {
        window = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        this->object->Attach(window);
        this->object->Subclass();
        GetApplication()->SetMainWindow(this->object);
    }
    ~ScopedMainWindow()
    {
        GetApplication()->SetMainWindow(nullptr);
        object->Detach();
        DestroyWindow(window);
    }
    ScopedMainWindow(const ScopedMainWindow&) = delete;
    ScopedMainWindow& operator=(const ScopedMainWindow&) = delete;

private:
    ZWnd ownObject;
    ZWnd* object;
    HWND window = nullptr;
};

TEST(ApplicationTest, TemporaryObjectsAreDeletedInOrderAndNullsSkipped)
{
    std::vector<int> log;
    AddTemporaryObject(new LoggedObject(log, 1));
    AddTemporaryObject(nullptr);
    AddTemporaryObject(new LoggedObject(log, 2));
    DeleteTemporaryObjects();
    EXPECT_EQ((std::vector<int>{1, 2}), log);
    EXPECT_TRUE(ProcessTables().temporaryObjects.empty());
    DeleteTemporaryObjects();
    EXPECT_EQ(2u, log.size()) << "a second pass deletes nothing again";
}

TEST(ApplicationTest, RunWithoutMainWindowDeletesTemporariesAndReturnsZero)
{
    std::vector<int> log;
    AddTemporaryObject(new LoggedObject(log, 7));
    ZApplication* application = GetApplication();
    ASSERT_EQ(nullptr, application->GetMainWindow());
    EXPECT_EQ(0, application->Run());
    EXPECT_EQ((std::vector<int>{7}), log);

    ZWnd windowless;
    application->SetMainWindow(&windowless);
    EXPECT_EQ(0, application->Run()) << "a main window without a handle counts as none";
    application->SetMainWindow(nullptr);
}

TEST(ApplicationTest, QuitCodeEndsRunAndBecomesItsResult)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, window);
    ZWnd mainWindow;
    ASSERT_TRUE(mainWindow.Attach(window));
    ZApplication* application = GetApplication();
    application->SetMainWindow(&mainWindow);

    PostQuitMessage(5);
    EXPECT_EQ(5, application->Run());
    EXPECT_EQ(5, application->GetExitCode());

    application->SetMainWindow(nullptr);
    DestroyWindow(window);
}

TEST(ApplicationTest, RunWithoutLoopResetsTheExitCodeOfAnEarlierRun)
{
    ScopedMainWindow mainWindow;
    ZApplication* application = GetApplication();
    PostQuitMessage(5);
    ASSERT_EQ(5, application->Run());

    application->SetMainWindow(nullptr);
    EXPECT_EQ(0, application->Run()) << "no loop: the exit code is 0, not the last quit code";
    EXPECT_EQ(0, application->GetExitCode());
}

// Makes a temporary object in each of the loop's kinds of pass (a dispatched
// message, an idle call) and looks at the next idle call whether it is gone.
class TemporaryMaker : public ZWnd {
public:
    explicit TemporaryMaker(std::vector<int>& log) : log(log) {}

    std::vector<std::vector<int>> deletedAtIdle; // the log as each idle call found it

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP) {
            AddTemporaryObject(new LoggedObject(log, 1));
            return 0;
        }
        return ZWnd::WindowProc(message, wParam, lParam);
    }

    bool OnIdle() override
    {
        deletedAtIdle.push_back(log);
        if (deletedAtIdle.size() == 1) {
            AddTemporaryObject(new LoggedObject(log, 2));
            return true;
        }
        PostQuitMessage(0);
        return false;
    }

private:
    std::vector<int>& log;
};

TEST(ApplicationTest, TemporaryObjectsMadeWhileRunLoopsGoAfterTheirPass)
{
    std::vector<int> log;
    TemporaryMaker maker(log);
    ScopedMainWindow mainWindow(&maker);
    ZApplication* application = GetApplication();
    application->AddIdleWindow(&maker);
    PostMessageW(maker.GetHandle(), WM_APP, 0, 0);

    EXPECT_EQ(0, application->Run());
    application->RemoveIdleWindow(&maker);

    // The message's object is gone by the first idle call, the first idle
    // call's object by the second.
    EXPECT_EQ((std::vector<std::vector<int>>{{1}, {1, 2}}), maker.deletedAtIdle);
}

TEST(ApplicationTest, EntryStoresTheShowCommand)
{
    ZApplication* application = GetApplication();
    const HINSTANCE self = GetModuleHandleW(nullptr);
    wchar_t noArguments[] = L"";
    for (const int showCommand : {SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED, SW_SHOWDEFAULT, SW_HIDE}) {
        // The test application's InitInstance agrees and sets no main window.
        EXPECT_EQ(0, wWinMain(self, nullptr, noArguments, showCommand));
        EXPECT_EQ(showCommand, application->GetShowCommand());
        EXPECT_EQ(self, application->GetHandle());
    }
}

TEST(ApplicationTest, Windows95RuleOnVersionInfo)
{
    struct Case {
        DWORD platform;
        DWORD build;
        bool expected;
        const char* name;
    };
    const Case cases[] = {
        {VER_PLATFORM_WIN32_WINDOWS, 0x040003B6, true, "Windows 95 (4.0.950)"},
        {VER_PLATFORM_WIN32_WINDOWS, 0x04090000, true, "4.9"},
        {VER_PLATFORM_WIN32_WINDOWS, 0x040A07CE, false, "Windows 98 (4.10)"},
        {VER_PLATFORM_WIN32_WINDOWS, 0x045A0BB8, false, "Windows Me (4.90)"},
        {VER_PLATFORM_WIN32_WINDOWS, 0x03000000, false, "3.x"},
        {VER_PLATFORM_WIN32_NT, 0x04000000, false, "NT 4.0"},
        {VER_PLATFORM_WIN32_NT, 0x00004A61, false, "Windows 10 build number"},
    };
    for (const Case& c : cases) {
        OSVERSIONINFOW version = {};
        version.dwOSVersionInfoSize = sizeof(version);
        version.dwPlatformId = c.platform;
        version.dwBuildNumber = c.build;
        EXPECT_EQ(c.expected, IsWindows95Version(version)) << c.name;
    }
}

TEST(ApplicationTest, NoWheelMessageOnTheNtFamily)
{
    EXPECT_FALSE(IsWindows95());
    EXPECT_EQ(0u, wheelMessage);
}

} // namespace
