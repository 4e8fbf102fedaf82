/* new.cpp - operator new and delete over malloc and free
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include "new.h"

void *operator new(size_t size) { return malloc(size); }
void operator delete(void *p) { free(p); }
void *operator new[](size_t size) { return malloc(size); }
void operator delete[](void *p) { free(p); }

/* One thread only: a static is constructed the first time it is reached. */
int __cxa_guard_acquire(__guard *g) { return !*(char *)g; }
void __cxa_guard_release(__guard *g) { *(char *)g = 1; }
void __cxa_guard_abort(__guard *) {}
void __cxa_pure_virtual(void) { for (;;) ; }
