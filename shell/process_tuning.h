// Process-wide settings of the C library that make the archive commits cheap.
#ifndef ZW_SHELL_PROCESS_TUNING_H
#define ZW_SHELL_PROCESS_TUNING_H

// Called once, first thing in main; changes no behaviour, only cost.
void tune_process(void);

#endif
