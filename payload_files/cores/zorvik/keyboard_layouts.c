/* keyboard_layouts.c - characters to USB key codes for the chosen keyboard layout
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include "keyboard_layouts.h"

/* US English, the default; the other layouts change only the keys
 * that differ, below. */
const uint8_t keycodes_ascii[95] = {
    (uint8_t)(KEY_SPACE), (uint8_t)(KEY_1 | SHIFT_MASK), (uint8_t)(KEY_QUOTE | SHIFT_MASK), (uint8_t)(KEY_3 | SHIFT_MASK),
    (uint8_t)(KEY_4 | SHIFT_MASK), (uint8_t)(KEY_5 | SHIFT_MASK), (uint8_t)(KEY_7 | SHIFT_MASK), (uint8_t)(KEY_QUOTE),
    (uint8_t)(KEY_9 | SHIFT_MASK), (uint8_t)(KEY_0 | SHIFT_MASK), (uint8_t)(KEY_8 | SHIFT_MASK), (uint8_t)(KEY_EQUAL | SHIFT_MASK),
    (uint8_t)(KEY_COMMA), (uint8_t)(KEY_MINUS), (uint8_t)(KEY_PERIOD), (uint8_t)(KEY_SLASH),
    (uint8_t)(KEY_0), (uint8_t)(KEY_1), (uint8_t)(KEY_2), (uint8_t)(KEY_3),
    (uint8_t)(KEY_4), (uint8_t)(KEY_5), (uint8_t)(KEY_6), (uint8_t)(KEY_7),
    (uint8_t)(KEY_8), (uint8_t)(KEY_9), (uint8_t)(KEY_SEMICOLON | SHIFT_MASK), (uint8_t)(KEY_SEMICOLON),
    (uint8_t)(KEY_COMMA | SHIFT_MASK), (uint8_t)(KEY_EQUAL), (uint8_t)(KEY_PERIOD | SHIFT_MASK), (uint8_t)(KEY_SLASH | SHIFT_MASK),
    (uint8_t)(KEY_2 | SHIFT_MASK), (uint8_t)(KEY_A | SHIFT_MASK), (uint8_t)(KEY_B | SHIFT_MASK), (uint8_t)(KEY_C | SHIFT_MASK),
    (uint8_t)(KEY_D | SHIFT_MASK), (uint8_t)(KEY_E | SHIFT_MASK), (uint8_t)(KEY_F | SHIFT_MASK), (uint8_t)(KEY_G | SHIFT_MASK),
    (uint8_t)(KEY_H | SHIFT_MASK), (uint8_t)(KEY_I | SHIFT_MASK), (uint8_t)(KEY_J | SHIFT_MASK), (uint8_t)(KEY_K | SHIFT_MASK),
    (uint8_t)(KEY_L | SHIFT_MASK), (uint8_t)(KEY_M | SHIFT_MASK), (uint8_t)(KEY_N | SHIFT_MASK), (uint8_t)(KEY_O | SHIFT_MASK),
    (uint8_t)(KEY_P | SHIFT_MASK), (uint8_t)(KEY_Q | SHIFT_MASK), (uint8_t)(KEY_R | SHIFT_MASK), (uint8_t)(KEY_S | SHIFT_MASK),
    (uint8_t)(KEY_T | SHIFT_MASK), (uint8_t)(KEY_U | SHIFT_MASK), (uint8_t)(KEY_V | SHIFT_MASK), (uint8_t)(KEY_W | SHIFT_MASK),
    (uint8_t)(KEY_X | SHIFT_MASK), (uint8_t)(KEY_Y | SHIFT_MASK), (uint8_t)(KEY_Z | SHIFT_MASK), (uint8_t)(KEY_LEFT_BRACE),
    (uint8_t)(KEY_BACKSLASH), (uint8_t)(KEY_RIGHT_BRACE), (uint8_t)(KEY_6 | SHIFT_MASK), (uint8_t)(KEY_MINUS | SHIFT_MASK),
    (uint8_t)(KEY_TILDE), (uint8_t)(KEY_A), (uint8_t)(KEY_B), (uint8_t)(KEY_C),
    (uint8_t)(KEY_D), (uint8_t)(KEY_E), (uint8_t)(KEY_F), (uint8_t)(KEY_G),
    (uint8_t)(KEY_H), (uint8_t)(KEY_I), (uint8_t)(KEY_J), (uint8_t)(KEY_K),
    (uint8_t)(KEY_L), (uint8_t)(KEY_M), (uint8_t)(KEY_N), (uint8_t)(KEY_O),
    (uint8_t)(KEY_P), (uint8_t)(KEY_Q), (uint8_t)(KEY_R), (uint8_t)(KEY_S),
    (uint8_t)(KEY_T), (uint8_t)(KEY_U), (uint8_t)(KEY_V), (uint8_t)(KEY_W),
    (uint8_t)(KEY_X), (uint8_t)(KEY_Y), (uint8_t)(KEY_Z), (uint8_t)(KEY_LEFT_BRACE | SHIFT_MASK),
    (uint8_t)(KEY_BACKSLASH | SHIFT_MASK), (uint8_t)(KEY_RIGHT_BRACE | SHIFT_MASK), (uint8_t)(KEY_TILDE | SHIFT_MASK),
};

#if defined(KEYBOARD_DE)
/* German keyboards swap Y and Z and move most punctuation. */
#define SWAP_YZ 1
#elif defined(KEYBOARD_FR)
/* French keyboards swap A with Q and Z with W. */
#define SWAP_AQ_ZW 1
#endif

/* Turns a character into one byte that holds both the key and its modifiers: the low six bits are
   the key code, SHIFT_MASK is 0x40 and ALTGR_MASK is 0x80. A caller has to split them with
   KEYCODE_MASK. Only key codes up to 63 fit this packing; the table's highest is KEY_SLASH, 56. A
   result of 0 means that there is no key for the character. */
uint8_t unicode_to_keycode(uint16_t c)
{
    /* This range is exactly what the 95 table entries cover, so it also guards the index below.
       Newline and tab lie under 32 and get their keys here; other characters outside the range,
       such as carriage return, give 0. */
    if (c < 32 || c > 126)
        return c == '\n' ? KEY_ENTER : (c == '\t' ? KEY_TAB : 0);
    /* The table starts at the space character: 'A' is 65, so entry 33 gives KEY_A with shift, 4 +
       64 = 68. */
    uint8_t code = keycodes_ascii[c - 32];
#ifdef SWAP_YZ
    /* Only the low six bits are compared and replaced, so one test serves both cases of a letter
       and shift survives: 'Y' is 28 + 64 = 92 and becomes 29 + 64 = 93. The second test must stay
       an else, or a Y just turned into Z would be turned back. */
    if ((code & KEYCODE_MASK) == KEY_Y)
        code = (code & ~KEYCODE_MASK) | KEY_Z;
    else if ((code & KEYCODE_MASK) == KEY_Z)
        code = (code & ~KEYCODE_MASK) | KEY_Y;
#endif
#ifdef SWAP_AQ_ZW
    /* Each case leaves the switch after one exchange, so a swapped letter is not swapped again.
       The upper two bits are kept: 'A' goes from 4 + 64 = 68 to 20 + 64 = 84, the Q key with
       shift. */
    switch (code & KEYCODE_MASK) {
    case KEY_A: code = (code & ~KEYCODE_MASK) | KEY_Q; break;
    case KEY_Q: code = (code & ~KEYCODE_MASK) | KEY_A; break;
    case KEY_Z: code = (code & ~KEYCODE_MASK) | KEY_W; break;
    case KEY_W: code = (code & ~KEYCODE_MASK) | KEY_Z; break;
    }
#endif
    return code;
}
