// The XP fallbacks of GetTickCount64 and _snwprintf_s, and the import
// pointers that stand in for the DLL's: this program links xp_runtime.c as
// the installer does, so its own calls of the two go through them. Wine has
// both functions, so the pointers reach the system's here, and the
// fallbacks are compared with the system's calls.
#include <errno.h>
#include <stdarg.h>
#include <string.h>
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "program/xp_runtime.h"

namespace {

typedef ULONGLONG(WINAPI *tick_count_64_call)(void);
typedef int(__cdecl *vsnwprintf_s_call)(wchar_t *, size_t, size_t, const wchar_t *, va_list);

tick_count_64_call system_tick_count_64()
{
    return (tick_count_64_call)(void (*)(void))GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount64");
}

// What one call writes: its result, the text up to the buffer's end or its
// first L'\0', and errno.
struct formatted {
    int result;
    std::wstring text;
    int error;
};

formatted format_with(vsnwprintf_s_call call, size_t size, size_t count, const wchar_t *format, ...)
{
    wchar_t buffer[32];
    wmemset(buffer, L'#', 32);
    errno = 0;
    va_list args;
    va_start(args, format);
    formatted out;
    out.result = call(buffer, size, count, format, args);
    va_end(args);
    out.error = errno;
    out.text.assign(buffer, wcsnlen(buffer, size));
    return out;
}

}  // namespace

TEST(XpRuntime, TicksCountOnOverTheWrapAround)
{
    const struct {
        unsigned long long previous;
        unsigned long tick;
        unsigned long long expected;
    } cases[] = {
        {0, 0, 0},
        {0, 5000, 5000},
        {5000, 5000, 5000},
        {0xfffffff0ull, 0x10, 0x100000010ull},
        {0x2000000064ull, 200, 0x20000000c8ull},
        {0x2ffffffffull, 0, 0x300000000ull},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.previous);
        EXPECT_EQ(zw_extend_tick(c.previous, c.tick), c.expected);
    }
    // The fallback itself: GetTickCount's count below, never going back.
    unsigned long long first = zw_tick_count_64_fallback();
    unsigned long long second = zw_tick_count_64_fallback();
    EXPECT_LE(first, second);
    EXPECT_LT(GetTickCount() - (DWORD)second, 1000u);
}

TEST(XpRuntime, TickCount64CallReachesTheSystems)
{
    tick_count_64_call system = system_tick_count_64();
    ASSERT_NE(system, nullptr) << "Wine's kernel32 has GetTickCount64";
    ULONGLONG before = system();
    ULONGLONG ours = GetTickCount64();  // through the import pointer
    ULONGLONG after = system();
    EXPECT_LE(before, ours);
    EXPECT_LE(ours, after);
}

TEST(XpRuntime, SecureWideFormatFallbackAnswersAsTheSystem)
{
    auto system = (vsnwprintf_s_call)(void (*)(void))GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "_vsnwprintf_s");
    ASSERT_NE(system, nullptr) << "Wine's msvcrt.dll has _vsnwprintf_s";
    // libzip's call (a temporary name) in every way that it can end:
    // "name.0000001f" is 13 characters.
    const struct {
        size_t size, count;
        int result;
        const wchar_t *text;
        int error;
    } cases[] = {
        {32, _TRUNCATE, 13, L"name.0000001f", 0},
        {14, 14, 13, L"name.0000001f", 0},  // libzip's own sizes: exactly room
        {14, _TRUNCATE, 13, L"name.0000001f", 0},
        {8, _TRUNCATE, -1, L"name.00", 0},  // cut to the buffer
        {32, 6, -1, L"name.0", 0},          // cut to the count
        {32, 13, 13, L"name.0000001f", 0},
        {8, 20, -1, L"", ERANGE},  // no room for the count: refused, emptied
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", count " << (long long)c.count);
        formatted ours = format_with(zw_vsnwprintf_s_fallback, c.size, c.count, L"%s.%08x", L"name", 31);
        formatted theirs = format_with(system, c.size, c.count, L"%s.%08x", L"name", 31);
        EXPECT_EQ(ours.result, c.result);
        EXPECT_EQ(ours.text, c.text);
        EXPECT_EQ(ours.error, c.error);
        EXPECT_EQ(theirs.result, ours.result);
        EXPECT_EQ(theirs.text, ours.text);
        EXPECT_EQ(theirs.error, ours.error);
    }
    // A count of exactly the buffer's size leaves no room for the L'\0':
    // Windows's C runtime refuses that as above (Wine's cuts the text).
    formatted ours = format_with(zw_vsnwprintf_s_fallback, 8, 8, L"%s.%08x", L"name", 31);
    EXPECT_EQ(ours.result, -1);
    EXPECT_EQ(ours.text, L"");
    EXPECT_EQ(ours.error, ERANGE);
}

TEST(XpRuntime, SecureWideFormatCallReachesTheSystems)
{
    wchar_t buffer[16];
    // Through the import pointer, as libzip calls it.
    EXPECT_EQ(_snwprintf_s(buffer, 16, _TRUNCATE, L"%s.%08x", L"name", 31), 13);
    EXPECT_STREQ(buffer, L"name.0000001f");
    EXPECT_EQ(_snwprintf_s(buffer, 8, _TRUNCATE, L"%s.%08x", L"name", 31), -1);
    EXPECT_STREQ(buffer, L"name.00");
}
