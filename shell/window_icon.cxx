#include "shell/window_icon.h"

#include <FL/Fl.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Window.H>

#if defined(_WIN32)

// Windows shows its default application icon in the title bar; the program
// file's own icon is the resource that the linker puts into it.
void set_window_icon(Fl_Window *window)
{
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

#endif
