#pragma once

// The built utility, started from a folder whose path has blanks, with the
// registry it leaves behind read from here.
//
// These tests change the classes of the machine they run on,
// HKEY_LOCAL_MACHINE\Software\Classes, the editor's registration as a
// program (HKEY_LOCAL_MACHINE\Software\Glyphix4 and the value Glyphix4 of
// HKEY_LOCAL_MACHINE\Software\RegisteredApplications), and the user's .ico in
// HKEY_CURRENT_USER\Software\Classes (a child process cannot be redirected
// to a scratch key). Under Wine that is the build tree's throwaway prefix; on
// Windows they run only when GLYPHASSOC_SYSTEM_TESTS=1 is set, and put every
// key they touch back.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "AssociationStates.h"
#include "ChildProcess.h"

extern const wchar_t dialogCaption[];

bool RunningOnWine();

// HKEY_LOCAL_MACHINE\Software\Classes, where the utility changes the types,
// and HKEY_CURRENT_USER\Software\Classes, which HKEY_CLASSES_ROOT shows over
// it on Windows.
HKEY MachineClassesKey();
HKEY UserClassesKey();

// The check boxes of the dialog, in the order of managedFileTypes.
std::vector<UINT> Boxes(HWND dialog);
void SetBox(HWND dialog, const ZFileType& type, bool checked);
// A click on the button, as a user's click reaches it.
void Click(HWND dialog, int id);

class ProgramFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Removes every key the utility may touch (the registration too), then loads entries.
    void Reset(const std::vector<RegEntry>& entries);
    void Load(const std::vector<RegEntry>& entries) { LoadEntries(MachineClassesKey(), entries); }

    // Every key and value the utility may touch, in the form of DumpEntries.
    std::string DumpClasses() const;
    // The editor's registration: glyphix4\... and registeredapplications @glyphix4.
    std::string DumpRegistration() const;

    // The user's own .ico (HKEY_CURRENT_USER\Software\Classes\.ico): made
    // anew with entries (keys named from .ico on), and as it is now.
    void LoadUserIcon(const std::vector<RegEntry>& entries);
    std::string DumpUserIcon() const;

    std::wstring EditorPath() const { return folder + L"glyphed.exe"; }

    // A type as the utility associates it.
    std::vector<RegEntry> Associated(const ZFileType& type) const;

    // A type as older versions associated it: no "Open with" entry.
    std::vector<RegEntry> AssociatedByAnOlderVersion(const ZFileType& type) const;

    // Starts the utility with arguments, waits for its dialog, runs act on
    // it, and returns the exit code; output gets what it wrote to its
    // standard output.
    long Run(const std::wstring& arguments, const std::function<void(HWND dialog)>& act,
             std::string* output = nullptr);

    // Runs the utility with arguments to its end, touching nothing of it,
    // and returns its exit code; a window it had meanwhile fails the test.
    // output gets what it wrote to its standard output, which outputTo says.
    long RunAlone(const std::wstring& arguments, std::string* output = nullptr,
                  ChildOutput outputTo = ChildOutput::file, const std::wstring& desktop = std::wstring());

    std::wstring folder;
    std::wstring program;

private:
    // The keys of classes, and everything below them, in the form of DumpEntries.
    std::string DumpOf(HKEY classes, const std::vector<const wchar_t*>& keys) const;

    bool saved = false;
};
