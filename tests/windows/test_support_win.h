// UTF-8 paths at the Windows wide calls, for the Windows test programs, as
// in the program: the conversions are the program's own, exact ones.
#ifndef ZW_TEST_SUPPORT_WIN_H
#define ZW_TEST_SUPPORT_WIN_H

#include <string>
#include <vector>

// The UTF-16 of a UTF-8 text; empty (which names nothing) for one that is no UTF-8.
std::wstring wide_of(const std::string &text);
// The UTF-8 of a UTF-16 text; empty for one with a lone surrogate.
std::string utf8_of(const wchar_t *text);

// The names in folder (ending in "/" or "\") that match pattern, in UTF-8 and
// in the order the system lists them, without "." and "..".
std::vector<std::string> names_in(const std::string &folder, const char *pattern = "*");

#endif
