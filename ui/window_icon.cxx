#include "ui/window_icon.h"

#include <FL/Fl.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Window.H>

#if defined(_WIN32)

#include <windows.h>

// The program file's icon resource at one of the system's icon sizes.
static HICON program_icon(int width_metric, int height_metric)
{
    return (HICON)LoadImageW(GetModuleHandleW(NULL), L"ZORVIKWARE", IMAGE_ICON, GetSystemMetrics(width_metric),
                             GetSystemMetrics(height_metric), LR_DEFAULTCOLOR);
}

// The large one becomes the window class's icon, so that the window shows
// it from its first frame. The toolkit keeps no copy of it, so it stays for
// the program's run; icons given before show the toolkit would drop for the
// system's default application icon.
void set_window_icon(Fl_Window *window)
{
    HICON large = program_icon(SM_CXICON, SM_CYICON);
    if (large)
        window->icon((const void *)large);
}

// The small and the large one for the title bar, Alt+Tab and the task bar;
// the window keeps copies.
void show_window_icons(Fl_Window *window)
{
    HICON large = program_icon(SM_CXICON, SM_CYICON);
    HICON small = program_icon(SM_CXSMICON, SM_CYSMICON);
    if (large && small)
        window->icons(large, small);
    if (large)
        DestroyIcon(large);
    if (small)
        DestroyIcon(small);
}

#else

extern "C" const unsigned char zw_icon_16[], zw_icon_16_end[], zw_icon_32[], zw_icon_32_end[], zw_icon_48[],
    zw_icon_48_end[];

// X11 window managers show the _NET_WM_ICON that FLTK sets from these.
void set_window_icon(Fl_Window *window)
{
    Fl_PNG_Image small(NULL, zw_icon_16, (int)(zw_icon_16_end - zw_icon_16));
    Fl_PNG_Image middle(NULL, zw_icon_32, (int)(zw_icon_32_end - zw_icon_32));
    Fl_PNG_Image large(NULL, zw_icon_48, (int)(zw_icon_48_end - zw_icon_48));
    // The window keeps copies, so the pictures may go when this returns.
    const Fl_RGB_Image *icons[] = {&small, &middle, &large};
    window->icons(icons, 3);
}

void show_window_icons(Fl_Window *window)
{
}

#endif
