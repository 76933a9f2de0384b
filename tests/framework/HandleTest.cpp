// The handle family: attach, detach, close and validity per class, and the
// few places where a handle object does release what it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ImportPatch.h"
#include "KernelCallLog.h"
#include "TestPrinters.h"
#include "ZDC.h"
#include "ZMenu.h"
#include "ZModule.h"
#include "ZMutex.h"
#include "ZWinHandle.h"

namespace {

const HANDLE someKernelHandle = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x1234));

// Exposes the protected owner flag, which nothing in the framework sets.
class OwningHandle : public ZHandle<void*> {
public:
    explicit OwningHandle(void* initial) : ZHandle(initial) { owner = true; }
};

TEST(HandleTest, TemplateStartsEmptyAndRefusesNull)
{
    ZHandle<void*> empty;
    EXPECT_EQ(nullptr, empty.GetHandle());
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(nullptr, empty.InvalidHandle());
    EXPECT_FALSE(empty.Attach(nullptr));
    EXPECT_EQ(nullptr, empty.Detach());
}

TEST(HandleTest, AttachOverwritesWithoutReleasingAndDetachEmpties)
{
    ZHandle<void*> object;
    ASSERT_TRUE(object.Attach(someKernelHandle));
    EXPECT_TRUE(object.IsValid());
    void* other = reinterpret_cast<void*>(static_cast<INT_PTR>(0x5678));
    ASSERT_TRUE(object.Attach(other));
    EXPECT_EQ(other, object.GetHandle());
    EXPECT_EQ(other, object.Detach());
    EXPECT_EQ(nullptr, object.GetHandle());
    EXPECT_TRUE(object.Close());
}

TEST(HandleTest, OwnerFlagOnlyForgetsTheHandle)
{
    // The handle is an event that must survive the object's destruction.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, event);
    {
        OwningHandle owning(event);
    }
    EXPECT_TRUE(SetEvent(event)) << "the owner flag must not close the handle";
    CloseHandle(event);
}

TEST(HandleTest, WinHandleRejectsBothNullAndInvalidValue)
{
    ZWinHandle zero(nullptr);
    EXPECT_FALSE(zero.IsValid());
    EXPECT_EQ(INVALID_HANDLE_VALUE, zero.Detach());
    EXPECT_EQ(nullptr, zero.GetHandle()) << "Detach of an empty object keeps the stored 0";

    ZWinHandle invalid(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(invalid.IsValid());
    EXPECT_FALSE(invalid.Attach(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(invalid.Attach(nullptr));
    EXPECT_EQ(INVALID_HANDLE_VALUE, invalid.GetHandle());
    EXPECT_EQ(INVALID_HANDLE_VALUE, invalid.InvalidHandle());

    ZWinHandle held(someKernelHandle);
    EXPECT_TRUE(held.IsValid());
    EXPECT_EQ(someKernelHandle, held.Detach());
    EXPECT_EQ(INVALID_HANDLE_VALUE, held.GetHandle());
}

TEST(HandleTest, WinHandleCloseClosesAndDestructorDoesNot)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, event);
    {
        ZWinHandle kept(event);
    }
    ASSERT_TRUE(SetEvent(event)) << "destroying a ZWinHandle must not close its handle";

    ZWinHandle closing(event);
    EXPECT_TRUE(closing.Close());
    EXPECT_EQ(INVALID_HANDLE_VALUE, closing.GetHandle());
    SetLastError(0);
    EXPECT_FALSE(SetEvent(event)) << "Close must close the handle";
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());

    // Only 0 is skipped: INVALID_HANDLE_VALUE goes to CloseHandle, which
    // treats it as the current-process pseudo handle. Either way: true.
    ZWinHandle invalid(INVALID_HANDLE_VALUE);
    EXPECT_TRUE(invalid.Close());
    ZWinHandle zero(nullptr);
    EXPECT_TRUE(zero.Close());
    EXPECT_EQ(nullptr, zero.GetHandle());
}

TEST(HandleTest, MutexDestructorReleasesOnceAndLeavesHandleOpen)
{
    HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
    ASSERT_NE(nullptr, mutex);
    // Taken a second time: the destructor must give back exactly one of the two.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));
    {
        ZMutex held;
        ASSERT_TRUE(held.Attach(mutex));
    }
    EXPECT_TRUE(ReleaseMutex(mutex)) << "one ownership must be left after the destructor";
    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(mutex)) << "the destructor must release once, not twice";
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), GetLastError());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0)) << "the handle must still be open";
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

TEST(HandleTest, MutexWithoutHandleCallsNothing)
{
    ZMutex empty;
    EXPECT_EQ(nullptr, empty.GetHandle());
    EXPECT_FALSE(empty.IsValid());
    KernelCallLog log;
    ASSERT_TRUE(log.Installed());
    {
        ZMutex zero;
    }
    {
        ZMutex invalid;
        EXPECT_FALSE(invalid.Attach(INVALID_HANDLE_VALUE));
    }
    EXPECT_EQ(std::vector<std::string>(), log.Calls());
}

// After Close or Detach a kernel handle object holds INVALID_HANDLE_VALUE:
// it is then empty, a mutex's destructor releases nothing, and Close still
// hands the value to CloseHandle (only 0 is skipped).
TEST(HandleTest, EmptiedByCloseOrDetachHoldsTheInvalidValue)
{
    struct Case {
        const char* name;
        bool mutexObject; // a ZMutex, else a plain ZWinHandle
        bool detach;      // emptied by Detach, else by Close
    };
    const Case cases[] = {
        {"ZMutex after Close", true, false},
        {"ZMutex after Detach", true, true},
        {"ZWinHandle after Close", false, false},
        {"ZWinHandle after Detach", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
        ASSERT_NE(nullptr, mutex);
        std::vector<std::string> calls;
        {
            KernelCallLog log;
            ASSERT_TRUE(log.Installed());
            std::unique_ptr<ZWinHandle> object(c.mutexObject ? new ZMutex : new ZWinHandle(nullptr));
            ASSERT_TRUE(object->Attach(mutex));
            if (c.detach)
                EXPECT_EQ(mutex, object->Detach());
            else
                EXPECT_TRUE(object->Close());
            EXPECT_EQ(INVALID_HANDLE_VALUE, object->GetHandle());
            EXPECT_FALSE(object->IsValid());
            EXPECT_EQ(INVALID_HANDLE_VALUE, object->Detach()) << "an empty object detaches the invalid value";
            EXPECT_FALSE(object->Attach(INVALID_HANDLE_VALUE));
            EXPECT_EQ(INVALID_HANDLE_VALUE, object->GetHandle());

            EXPECT_TRUE(object->Close());
            EXPECT_EQ(INVALID_HANDLE_VALUE, object->GetHandle());
            object.reset();
            calls = log.Calls();
        }

        std::vector<std::string> expected;
        if (!c.detach)
            expected.push_back(KernelCallLog::Call("CloseHandle", mutex));
        expected.push_back(KernelCallLog::Call("CloseHandle", INVALID_HANDLE_VALUE));
        EXPECT_EQ(expected, calls) << "no ReleaseMutex, and one CloseHandle per Close";

        if (c.detach) {
            EXPECT_TRUE(ReleaseMutex(mutex)) << "the detached mutex is still held and open";
            CloseHandle(mutex);
        }
    }
}

// ZMenu and ZDC reject only 0 and detach whatever they hold.
template <typename Wrapper, typename Handle>
void CheckNullOnlyWrapper(Handle someHandle)
{
    Wrapper object;
    EXPECT_FALSE(object.IsValid());
    EXPECT_FALSE(object.Attach(nullptr));
    ASSERT_TRUE(object.Attach(someHandle));
    EXPECT_TRUE(object.IsValid());
    EXPECT_EQ(someHandle, object.Detach());
    EXPECT_EQ(nullptr, object.GetHandle());
    EXPECT_EQ(nullptr, object.Detach()) << "an empty object detaches 0";
    ASSERT_TRUE(object.Attach(someHandle));
    EXPECT_TRUE(object.Close());
    EXPECT_EQ(nullptr, object.GetHandle());
}

TEST(HandleTest, MenuAttachesDetachesAndNeverDestroys)
{
    HMENU menu = CreateMenu();
    ASSERT_NE(nullptr, menu);
    CheckNullOnlyWrapper<ZMenu>(menu);
    {
        ZMenu wrapper;
        wrapper.Attach(menu);
    }
    EXPECT_TRUE(IsMenu(menu)) << "destroying a ZMenu must leave the menu";
    DestroyMenu(menu);
}

TEST(HandleTest, DCDeleteDeletesOnlyWhenHeld)
{
    HDC context = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, context);
    CheckNullOnlyWrapper<ZDC>(context);

    ZDC empty;
    EXPECT_FALSE(empty.Delete());

    {
        ZDC kept;
        kept.Attach(context);
    }
    EXPECT_NE(0, GetDeviceCaps(context, TECHNOLOGY)) << "destroying a ZDC must leave the context";

    ZDC deleting;
    deleting.Attach(context);
    EXPECT_TRUE(deleting.Delete());
    EXPECT_EQ(nullptr, deleting.GetHandle());
    EXPECT_FALSE(deleting.Delete()) << "a second Delete finds the object empty";
}

TEST(HandleTest, ModulePathOfEmptyModuleIsEmpty)
{
    ZModule module;
    EXPECT_FALSE(module.IsValid());
    EXPECT_TRUE(module.GetModulePath().IsEmpty());
}

class ModuleOf : public ZModule {
public:
    explicit ModuleOf(HINSTANCE module) { handleRef = module; }
};

TEST(HandleTest, ModulePathNamesTheModulesFile)
{
    ModuleOf self(GetModuleHandleW(nullptr));
    wchar_t expected[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, expected, MAX_PATH);
    EXPECT_EQ(ZString(expected), self.GetModulePath());

    ModuleOf kernel(GetModuleHandleW(L"kernel32.dll"));
    std::wstring kernelPath = kernel.GetModulePath().c_str();
    CharLowerW(&kernelPath[0]);
    EXPECT_NE(std::wstring::npos, kernelPath.find(L"\\kernel32.dll")) << testing::PrintToString(kernelPath);
}

// A module whose file has a path of any length, as GetModuleFileNameW of
// Windows reports it: a path that does not fit the buffer comes back cut to
// the buffer's size, NUL included, and the result is that size.
namespace LongModulePath {

const HINSTANCE module = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(0x7A000000));
std::wstring path;
DWORD largestBuffer = 0;
decltype(&GetModuleFileNameW) real = nullptr;

DWORD WINAPI FileName(HMODULE asked, LPWSTR buffer, DWORD size)
{
    if (asked != module)
        return real(asked, buffer, size);
    largestBuffer = std::max(largestBuffer, size);
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const DWORD copied = std::min(static_cast<DWORD>(path.size()), size - 1);
    path.copy(buffer, copied);
    buffer[copied] = L'\0';
    if (path.size() < size)
        return static_cast<DWORD>(path.size());
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

} // namespace LongModulePath

// Paths up to the longest that Windows allows, 32,767 characters, come back
// whole; the buffer never grows past that.
TEST(HandleTest, ModulePathOfAnyLengthWindowsAllows)
{
    LongModulePath::real = reinterpret_cast<decltype(&GetModuleFileNameW)>(
        ReplaceImport("kernel32.dll", "GetModuleFileNameW", reinterpret_cast<void*>(LongModulePath::FileName)));
    ASSERT_NE(nullptr, LongModulePath::real) << "GetModuleFileNameW is not called through the import table";
    ModuleOf module(LongModulePath::module);
    for (const size_t length : {259u, 260u, 16639u, 16640u, 20000u, 32767u, 32768u, 40000u}) {
        SCOPED_TRACE(length);
        LongModulePath::path = L"C:\\" + std::wstring(length - 9, L'd') + L"\\a.exe";
        LongModulePath::largestBuffer = 0;
        const ZString read = module.GetModulePath();
        if (length <= 32767) {
            EXPECT_EQ(static_cast<int>(length), read.GetLength());
            EXPECT_TRUE(read == LongModulePath::path.c_str());
        } else {
            EXPECT_TRUE(read.IsEmpty()) << read.GetLength() << " characters";
        }
        EXPECT_LE(LongModulePath::largestBuffer, 32768u);
    }
    ReplaceImport("kernel32.dll", "GetModuleFileNameW", reinterpret_cast<void*>(LongModulePath::real));
}

} // namespace
