// The window's own icon, where the window system takes one from the program.
#ifndef ZW_SHELL_WINDOW_ICON_H
#define ZW_SHELL_WINDOW_ICON_H

class Fl_Window;

// Gives window the program's icon at 16, 32 and 48 pixels, before it is shown.
void set_window_icon(Fl_Window *window);

#endif
