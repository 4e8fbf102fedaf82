/* keyboard_layouts.h - USB key codes and keyboard layouts
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef KEYBOARD_LAYOUTS_H
#define KEYBOARD_LAYOUTS_H

/* A sketch types text with Keyboard.print(); each character becomes a USB
 * key code and modifiers. The layout chosen under Tools > Keyboard Layout
 * decides which code a character needs on the computer's keyboard. */

#include <stdint.h>

#define MOD_CTRL  0x01
#define MOD_SHIFT 0x02
#define MOD_ALT   0x04
#define MOD_GUI   0x08
#define MOD_RIGHT_ALT 0x40

#define KEY_A 4
#define KEY_B 5
#define KEY_C 6
#define KEY_D 7
#define KEY_E 8
#define KEY_F 9
#define KEY_G 10
#define KEY_H 11
#define KEY_I 12
#define KEY_J 13
#define KEY_K 14
#define KEY_L 15
#define KEY_M 16
#define KEY_N 17
#define KEY_O 18
#define KEY_P 19
#define KEY_Q 20
#define KEY_R 21
#define KEY_S 22
#define KEY_T 23
#define KEY_U 24
#define KEY_V 25
#define KEY_W 26
#define KEY_X 27
#define KEY_Y 28
#define KEY_Z 29
#define KEY_1 30
#define KEY_2 31
#define KEY_3 32
#define KEY_4 33
#define KEY_5 34
#define KEY_6 35
#define KEY_7 36
#define KEY_8 37
#define KEY_9 38
#define KEY_0 39
#define KEY_ENTER 40
#define KEY_ESC 41
#define KEY_BACKSPACE 42
#define KEY_TAB 43
#define KEY_SPACE 44
#define KEY_MINUS 45
#define KEY_EQUAL 46
#define KEY_LEFT_BRACE 47
#define KEY_RIGHT_BRACE 48
#define KEY_BACKSLASH 49
#define KEY_SEMICOLON 51
#define KEY_QUOTE 52
#define KEY_TILDE 53
#define KEY_COMMA 54
#define KEY_PERIOD 55
#define KEY_SLASH 56
#define KEY_CAPS_LOCK 57
#define KEY_F1 58
#define KEY_F2 59
#define KEY_F3 60
#define KEY_F4 61
#define KEY_F5 62
#define KEY_F6 63
#define KEY_F7 64
#define KEY_F8 65
#define KEY_F9 66
#define KEY_F10 67
#define KEY_F11 68
#define KEY_F12 69
#define KEY_PRINTSCREEN 70
#define KEY_SCROLL_LOCK 71
#define KEY_PAUSE 72
#define KEY_INSERT 73
#define KEY_HOME 74
#define KEY_PAGE_UP 75
#define KEY_DELETE 76
#define KEY_END 77
#define KEY_PAGE_DOWN 78
#define KEY_RIGHT 79
#define KEY_LEFT 80
#define KEY_DOWN 81
#define KEY_UP 82
#define KEY_NUM_LOCK 83

#define SHIFT_MASK 0x40
#define ALTGR_MASK 0x80
#define KEYCODE_MASK 0x3F

#if !defined(KEYBOARD_US) && !defined(KEYBOARD_UK) && !defined(KEYBOARD_DE) && !defined(KEYBOARD_FR) && !defined(KEYBOARD_ES) && \
    !defined(KEYBOARD_IT) && !defined(KEYBOARD_SE) && !defined(KEYBOARD_NO) && !defined(KEYBOARD_DK) && !defined(KEYBOARD_PT)
#define KEYBOARD_US
#endif

#ifdef __cplusplus
extern "C" {
#endif
/* Key code (with SHIFT_MASK and ALTGR_MASK) of printable ASCII 32 to 126, 0 when the
 * layout has no key for it. */
extern const uint8_t keycodes_ascii[95];
uint8_t unicode_to_keycode(uint16_t c);
#ifdef __cplusplus
}
#endif
#endif
