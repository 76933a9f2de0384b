// Every text of the built program's dialog fits its control at the display
// scales users have: 100 %, 125 %, 150 % and 200 %, that is 96, 120, 144 and
// 192 DPI.
//
// With its manifest (PerMonitorV2) Windows makes the dialog at the DPI of its
// monitor: the template's font at that DPI, and every size in dialog units
// converted with that font's base units. Wine makes it only at the one DPI
// of its prefix (LogPixels), for every program alike: it takes all as
// per-monitor aware whatever their manifest says (and where it does read the
// manifest, with DpiScalingVer set, it does not know PerMonitorV2 and leaves
// the program unaware). So the sizes at each scale are computed here as
// Windows documents them, and a dialog that the dialog manager makes from
// the same template checks the computation at the prefix's DPI.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ResourceReader.h"
#include "TestPrinters.h"
#include "resource.h"

namespace {

const UINT scales[] = {96, 120, 144, 192};

struct ControlTemplate {
    DWORD id;
    DWORD style;
    std::wstring windowClass; // an atom as "#" and its number: "#128" is a button
    std::wstring text;
    SHORT x, y, width, height;
};

struct DialogTemplate {
    SHORT width;
    WORD pointSize;
    WORD weight;
    BYTE italic;
    BYTE charset;
    std::wstring typeface;
    std::vector<ControlTemplate> controls;
};

// The fields of an extended dialog template (DLGTEMPLATEEX and its
// DLGITEMTEMPLATEEX entries) that decide where a text is drawn.
DialogTemplate Parse(const std::vector<BYTE>& bytes)
{
    DialogTemplate dialog = {};
    Reader reader(bytes.data(), bytes.size());
    reader.Read<WORD>();  // version
    reader.Read<WORD>();  // signature
    reader.Read<DWORD>(); // help id
    reader.Read<DWORD>(); // extended style
    const auto style = reader.Read<DWORD>();
    const WORD count = reader.Read<WORD>();
    reader.Read<SHORT>(); // x
    reader.Read<SHORT>(); // y
    dialog.width = reader.Read<SHORT>();
    reader.Read<SHORT>();   // height
    reader.NameOrOrdinal(); // menu
    reader.NameOrOrdinal(); // window class
    reader.String();        // caption
    if (style & DS_SETFONT) {
        dialog.pointSize = reader.Read<WORD>();
        dialog.weight = reader.Read<WORD>();
        dialog.italic = reader.Read<BYTE>();
        dialog.charset = reader.Read<BYTE>();
        dialog.typeface = reader.String();
    }
    for (WORD i = 0; i < count && !reader.Overrun(); ++i) {
        ControlTemplate control = {};
        reader.AlignTo(sizeof(DWORD));
        reader.Read<DWORD>(); // help id
        reader.Read<DWORD>(); // extended style
        control.style = reader.Read<DWORD>();
        control.x = reader.Read<SHORT>();
        control.y = reader.Read<SHORT>();
        control.width = reader.Read<SHORT>();
        control.height = reader.Read<SHORT>();
        control.id = reader.Read<DWORD>();
        control.windowClass = reader.NameOrOrdinal();
        control.text = reader.NameOrOrdinal();
        for (WORD extra = reader.Read<WORD>(); extra > 0; --extra)
            reader.Read<BYTE>();
        dialog.controls.push_back(control);
    }
    return dialog;
}

// What the system gives at a DPI. GetSystemMetricsForDpi is there from
// Windows 10 1607 on; before, the metric at the system's DPI is scaled.
int SystemMetric(int index, UINT dpi)
{
    using ForDpi = int(WINAPI*)(int, UINT);
    static const auto forDpi = reinterpret_cast<ForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
    if (forDpi)
        return forDpi(index, dpi);
    HDC screen = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), systemDpi);
}

// The dialog's font as the dialog manager makes it from the template at a
// DPI (DS_SETFONT: the point size at that DPI), selected into a memory
// device context, with the dialog's base units.
class DialogFont {
public:
    DialogFont(const DialogTemplate& dialog, UINT dpi)
        : font(CreateFontW(-MulDiv(dialog.pointSize, static_cast<int>(dpi), 72), 0, 0, 0, dialog.weight, dialog.italic,
                           FALSE, FALSE, dialog.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           FF_DONTCARE, dialog.typeface.c_str())),
          dc(CreateCompatibleDC(nullptr)), previous(SelectObject(dc, font))
    {
        // Microsoft's rule for a dialog with its own font: the average width
        // of the 52 letters, rounded, and the font's height.
        SIZE letters = {};
        GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        baseX = (letters.cx / 26 + 1) / 2;
        baseY = metrics.tmHeight;
    }
    ~DialogFont()
    {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(font);
    }
    DialogFont(const DialogFont&) = delete;
    DialogFont& operator=(const DialogFont&) = delete;

    int PixelsX(int units) const { return MulDiv(units, baseX, 4); }
    // The width of a text as a button draws it: one line, '&' marking the
    // access key.
    int TextWidth(const std::wstring& text) const { return TextWidthIn(dc, text); }
    // Characters of the text that the font has no glyph for.
    int MissingGlyphs(const std::wstring& text) const
    {
        std::vector<WORD> glyphs(text.size());
        GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
        int missing = 0;
        for (WORD glyph : glyphs)
            missing += glyph == 0xFFFF;
        return missing;
    }
    std::wstring Face() const
    {
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        return face;
    }

    static int TextWidthIn(HDC dc, const std::wstring& text)
    {
        RECT rect = {};
        DrawTextW(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE);
        return rect.right - rect.left;
    }

    HFONT font;
    HDC dc;
    HGDIOBJ previous;
    int baseX = 0;
    int baseY = 0;
};

bool IsButton(const ControlTemplate& control)
{
    return control.windowClass == L"#128";
}

bool IsCheckBox(const ControlTemplate& control)
{
    switch (control.style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return IsButton(control);
    default:
        return false;
    }
}

bool IsPushButton(const ControlTemplate& control)
{
    const DWORD type = control.style & BS_TYPEMASK;
    return IsButton(control) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// Microsoft's layout guidelines for Win32 dialogs (their table of spacing
// and sizes): a check box's text begins 12 dialog units from its left edge,
// after the box and the gap.
const int checkBoxTextStart = 12;

// The pixels of a control's width that its text may take.
int TextRoom(const ControlTemplate& control, const DialogFont& font, UINT dpi)
{
    const int width = font.PixelsX(control.width);
    if (IsCheckBox(control))
        return width - font.PixelsX(checkBoxTextStart);
    // A push button draws its text inside its border and its focus
    // rectangle, on either side.
    return width - 2 * (SystemMetric(SM_CXEDGE, dpi) + SystemMetric(SM_CXFOCUSBORDER, dpi));
}

class TextFitTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::wstring path = ProgramFolder() + L"glyphassoc.exe";
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(nullptr, module) << "cannot load " << Utf8(path) << " as data, error " << GetLastError();
        HRSRC found =
            FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(IDD_MAIN), MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
        ASSERT_NE(nullptr, found) << "no dialog " << IDD_MAIN << " in Japanese";
        const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
        ASSERT_NE(nullptr, data);
        bytes.assign(data, data + SizeofResource(module, found));
        dialog = Parse(bytes);
        ASSERT_FALSE(dialog.controls.empty()) << "the template has no controls";
        ASSERT_FALSE(dialog.typeface.empty()) << "the template names no font";
    }
    void TearDown() override
    {
        if (module)
            FreeLibrary(module);
    }

    HMODULE module = nullptr;
    std::vector<BYTE> bytes;
    DialogTemplate dialog;
};

TEST_F(TextFitTest, EveryTextFitsItsControlAtEveryScale)
{
    for (UINT dpi : scales) {
        DialogFont font(dialog, dpi);
        for (const ControlTemplate& control : dialog.controls) {
            const std::string row = "at " + std::to_string(dpi) + " DPI, control " + std::to_string(control.id) +
                                    " \"" + Utf8(control.text) + "\"";
            // A text in boxes of a font that stands in would be measured wrong.
            EXPECT_EQ(0, font.MissingGlyphs(control.text))
                << row << ": the font " << Utf8(font.Face()) << " that stands for " << Utf8(dialog.typeface)
                << " has no glyph for some of its characters";
            if (!IsCheckBox(control) && !IsPushButton(control)) {
                ADD_FAILURE() << row << ": no rule here for where a control of class " << Utf8(control.windowClass)
                              << " with style " << control.style << " draws its text";
                continue;
            }
            const int text = font.TextWidth(control.text);
            const int room = TextRoom(control, font, dpi);
            EXPECT_LE(text, room) << row << ": the text is " << text << " pixels wide, the control has room for "
                                  << room << " of its " << font.PixelsX(control.width) << " (base units " << font.baseX
                                  << " x " << font.baseY << ")";
        }
    }
}

TEST_F(TextFitTest, CheckBoxGlyphLeavesAGapBeforeTheText)
{
    for (UINT dpi : scales) {
        DialogFont font(dialog, dpi);
        EXPECT_LT(SystemMetric(SM_CXMENUCHECK, dpi), font.PixelsX(checkBoxTextStart))
            << "at " << dpi << " DPI the check box is as wide as the " << checkBoxTextStart
            << " dialog units before its text";
    }
}

// Controls reach at most to the dialog's margin on the right, the 7 dialog
// units that Microsoft's layout guidelines give a dialog on every side.
TEST_F(TextFitTest, ControlsStayWithinTheDialogsMargin)
{
    const int margin = 7;
    for (const ControlTemplate& control : dialog.controls)
        EXPECT_LE(control.x + control.width, dialog.width - margin)
            << "control " << control.id << " \"" << Utf8(control.text) << "\" at " << control.x << ", " << control.width
            << " units wide, in a dialog " << dialog.width << " units wide";
}

INT_PTR CALLBACK QuietDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// The computation above against what the dialog manager makes from the same
// template, at the one DPI that this system gives.
TEST_F(TextFitTest, ComputedSizesAreTheDialogManagersAtThisDpi)
{
    HWND window = CreateDialogIndirectParamW(
        GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr, QuietDialogProc, 0);
    ASSERT_NE(nullptr, window) << "CreateDialogIndirectParamW failed with error " << GetLastError();
    HDC screen = GetDC(window);
    const UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
    DialogFont font(dialog, dpi);

    RECT units = {0, 0, 4, 8};
    MapDialogRect(window, &units);
    EXPECT_EQ(font.baseX, units.right) << "horizontal base unit";
    EXPECT_EQ(font.baseY, units.bottom) << "vertical base unit";

    auto dialogFont = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW made = {};
    ASSERT_TRUE(GetObjectW(dialogFont, sizeof(made), &made));
    EXPECT_EQ(-MulDiv(dialog.pointSize, static_cast<int>(dpi), 72), made.lfHeight);
    EXPECT_EQ(dialog.typeface, made.lfFaceName);
    // Wine makes it with DEFAULT_CHARSET, Windows with the template's: the
    // widths of the texts tell whether that made another font.
    HGDIOBJ previous = SelectObject(screen, dialogFont);
    for (const ControlTemplate& control : dialog.controls) {
        const std::string row = "control " + std::to_string(control.id) + " \"" + Utf8(control.text) + "\"";
        HWND item = GetDlgItem(window, static_cast<int>(control.id));
        ASSERT_NE(nullptr, item) << row;
        RECT rect = {};
        GetWindowRect(item, &rect);
        EXPECT_EQ(font.PixelsX(control.width), rect.right - rect.left) << row << ": width";
        EXPECT_EQ(font.TextWidth(control.text), DialogFont::TextWidthIn(screen, control.text)) << row << ": text";
    }
    SelectObject(screen, previous);
    ReleaseDC(window, screen);
    DestroyWindow(window);
}

} // namespace
