// The administrator check against the system's own answers: the membership
// test of the same token, a token in which the Administrators group is
// present for denial only, and thread tokens that cannot serve the check.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include "driver/admin.h"

namespace {

struct admins_sid {
    PSID sid = nullptr;
    admins_sid()
    {
        SID_IDENTIFIER_AUTHORITY nt = {SECURITY_NT_AUTHORITY};
        AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                 0, 0, &sid);
    }
    ~admins_sid() { FreeSid(sid); }
};

// The system's membership test for the token (NULL: the caller's own).
bool member_of_admins(HANDLE token)
{
    admins_sid admins;
    BOOL member = FALSE;
    return admins.sid && CheckTokenMembership(token, admins.sid, &member) && member;
}

// Runs the check while the thread impersonates token.
bool check_while_impersonating(HANDLE token)
{
    EXPECT_TRUE(SetThreadToken(nullptr, token));
    bool answer = is_administrator();
    EXPECT_TRUE(RevertToSelf());
    return answer;
}

HANDLE process_token(DWORD access)
{
    HANDLE token = nullptr;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), access, &token));
    return token;
}

}  // namespace

TEST(Administrator, AgreesWithTheSystemsMembershipTest)
{
    bool expected = member_of_admins(nullptr);
    EXPECT_EQ(is_administrator(), expected);
    // Asked again, the same: nothing is kept between calls.
    EXPECT_EQ(is_administrator(), expected);
    printf("membership test of the process token: %s\n", expected ? "Administrators" : "not Administrators");
}

TEST(Administrator, ThreadTokenWithTheGroupEnabledIsAdministrator)
{
    if (!member_of_admins(nullptr))
        GTEST_SKIP() << "the test user is no administrator";
    HANDLE token = process_token(TOKEN_DUPLICATE | TOKEN_QUERY);
    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateToken(token, SecurityImpersonation, &copy));
    EXPECT_TRUE(check_while_impersonating(copy));
    CloseHandle(copy);
    CloseHandle(token);
}

TEST(Administrator, GroupForDenialOnlyIsNoAdministrator)
{
    if (!member_of_admins(nullptr))
        GTEST_SKIP() << "the test user is no administrator";
    admins_sid admins;
    HANDLE token = process_token(TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY);
    SID_AND_ATTRIBUTES deny = {admins.sid, 0};
    HANDLE restricted = nullptr;
    ASSERT_TRUE(CreateRestrictedToken(token, 0, 1, &deny, 0, nullptr, 0, nullptr, &restricted));
    HANDLE impersonation = nullptr;
    ASSERT_TRUE(DuplicateToken(restricted, SecurityImpersonation, &impersonation));
    // The system itself no longer counts the token as a member ...
    EXPECT_FALSE(member_of_admins(impersonation));
    // ... and neither does the check, although the group is still in the token.
    EXPECT_FALSE(check_while_impersonating(impersonation));
    // Back on the process token the answer is yes again.
    EXPECT_TRUE(is_administrator());
    CloseHandle(impersonation);
    CloseHandle(restricted);
    CloseHandle(token);
}

TEST(Administrator, ThreadTokenAtIdentificationLevelIsNoAdministrator)
{
    if (!member_of_admins(nullptr))
        GTEST_SKIP() << "the test user is no administrator";
    HANDLE token = process_token(TOKEN_DUPLICATE | TOKEN_QUERY);
    HANDLE identification = nullptr;
    ASSERT_TRUE(DuplicateToken(token, SecurityIdentification, &identification));
    ASSERT_TRUE(SetThreadToken(nullptr, identification));
    // The thread's token opens, but cannot become an impersonation token: the
    // check ends there, though the process token would have passed.
    HANDLE opened = nullptr;
    ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY | TOKEN_DUPLICATE, TRUE, &opened));
    HANDLE raised = nullptr;
    EXPECT_FALSE(DuplicateToken(opened, SecurityImpersonation, &raised));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_IMPERSONATION_LEVEL);
    EXPECT_FALSE(is_administrator());
    EXPECT_TRUE(RevertToSelf());
    CloseHandle(opened);
    CloseHandle(identification);
    CloseHandle(token);
}

TEST(Administrator, ThreadTokenThatCannotBeOpenedGivesNoWithoutTheProcessToken)
{
    if (!member_of_admins(nullptr))
        GTEST_SKIP() << "the test user is no administrator";
    // A thread token whose own access list lets everyone impersonate with it
    // and nothing more, so opening it for query and duplication is refused.
    PSECURITY_DESCRIPTOR only_impersonate = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;;0x0004;;;WD)", SDDL_REVISION_1,
                                                                     &only_impersonate, nullptr));
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, only_impersonate, FALSE};
    HANDLE token = process_token(TOKEN_DUPLICATE | TOKEN_QUERY);
    HANDLE guarded = nullptr;
    ASSERT_TRUE(DuplicateTokenEx(token, TOKEN_IMPERSONATE | TOKEN_QUERY | TOKEN_DUPLICATE, &attributes,
                                 SecurityImpersonation, TokenImpersonation, &guarded));
    ASSERT_TRUE(SetThreadToken(nullptr, guarded));
    HANDLE opened = nullptr;
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY | TOKEN_DUPLICATE, TRUE, &opened));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(is_administrator()) << "no fall-back to the process token after ERROR_ACCESS_DENIED";
    EXPECT_TRUE(RevertToSelf());
    EXPECT_TRUE(is_administrator());
    CloseHandle(guarded);
    CloseHandle(token);
    LocalFree(only_impersonate);
}
