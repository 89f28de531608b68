// The planted libraries' control: a program that imports all four libraries the way
// pelvorin.exe must not. Run from a folder that holds planted copies, it loads each of them,
// which shows that the copies and Wine's overrides work, so their markers' absence after
// pelvorin.exe means something.
#include <windows.h>
#include <commctrl.h>
#include <dwmapi.h>
#include <oleacc.h>
#include <uxtheme.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    BOOL composition = FALSE;
    DwmIsCompositionEnabled(&composition);
    InitCommonControls();
    IsThemeActive();
    void* object = nullptr;
    AccessibleObjectFromWindow(nullptr, 0, IID_IAccessible, &object);
    return 0;
}
