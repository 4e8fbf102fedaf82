// A key press as the toolkit gets it from the window system, for tests that
// drive the pages by keyboard without a real one.
#ifndef ZW_TESTS_KEY_PRESS_H
#define ZW_TESTS_KEY_PRESS_H

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

// Sends key (an FL_ key or a character) with the modifier state to window:
// first to the widget with the focus, then as a shortcut, as the toolkit
// does. 1 when a widget or handler took it.
inline int press_key(Fl_Window *window, int key, int state = 0)
{
    static char text[2];
    text[0] = key == FL_Enter ? '\r' : key == FL_Tab ? '\t' : key == FL_Escape ? '\033' : key < 0x80 ? (char)key : '\0';
    text[1] = '\0';
    Fl::e_keysym = key;
    Fl::e_state = state;
    Fl::e_text = text;
    Fl::e_length = text[0] ? 1 : 0;
    return Fl::handle(FL_KEYBOARD, window);
}

#endif
