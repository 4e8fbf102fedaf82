// The window's own icon, where the window system takes one from the program.
#ifndef ZW_UI_WINDOW_ICON_H
#define ZW_UI_WINDOW_ICON_H

class Fl_Window;

// Gives window the program's icon before it is shown: on Windows the program
// file's icon resource, elsewhere its pictures at 16, 32 and 48 pixels.
void set_window_icon(Fl_Window *window);
// Once window is shown: on Windows its small and large icons from the same
// resource; elsewhere set_window_icon gave them all.
void show_window_icons(Fl_Window *window);

#endif
