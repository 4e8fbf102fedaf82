/* utility/config.h - settings of GlyphPanel
 *
 * Change a value here, or #define it before including GlyphPanel.h.
 */

#ifndef GLYPHPANEL_CONFIG_H
#define GLYPHPANEL_CONFIG_H

/* 1 for panels whose chip selects are active low */
#ifndef GLYPHPANEL_INVERT_CS
#define GLYPHPANEL_INVERT_CS 0
#endif

#endif
