// Process-wide settings of the C library that make the archive commits cheap.
#ifndef ZW_PROGRAM_PROCESS_TUNING_H
#define ZW_PROGRAM_PROCESS_TUNING_H

// Called once, first thing in main; changes no behaviour, only cost.
void tune_process(void);

#endif
