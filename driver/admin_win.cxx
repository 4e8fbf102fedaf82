// Windows: lets the system's own access check decide whether the token under
// which the installer runs gets through a descriptor that admits only the
// Administrators group. Asking for a group list would also accept a token
// that holds the group for denial only.
#include "driver/admin.h"

#include <windows.h>

// Access bits of the check's own: 1 read, 2 write.
enum { ACCESS_READ = 1, ACCESS_WRITE = 2, ACCESS_BOTH = 3 };

// Opens the thread's own token, or the process token when the thread has none.
static bool open_caller_token(HANDLE *token)
{
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY | TOKEN_DUPLICATE, TRUE, token))
        return true;
    if (GetLastError() != ERROR_NO_TOKEN)
        return false;
    return OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, token) != FALSE;
}

bool is_administrator(void)
{
    HANDLE token = NULL;
    HANDLE impersonation = NULL;
    PSID admins = NULL;
    PSECURITY_DESCRIPTOR descriptor = NULL;
    PACL acl = NULL;
    bool result = false;

    SID_IDENTIFIER_AUTHORITY nt_authority = {SECURITY_NT_AUTHORITY};
    GENERIC_MAPPING mapping;
    mapping.GenericRead = ACCESS_READ;
    mapping.GenericWrite = ACCESS_WRITE;
    mapping.GenericExecute = 0;
    mapping.GenericAll = ACCESS_BOTH;
    PRIVILEGE_SET privileges;
    DWORD privileges_length = sizeof privileges;
    DWORD granted = 0;
    BOOL status = FALSE;
    DWORD acl_size = 0;

    if (!open_caller_token(&token))
        return false;
    if (!DuplicateToken(token, SecurityImpersonation, &impersonation))
        goto done;
    if (!AllocateAndInitializeSid(&nt_authority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &admins))
        goto done;
    // The minimum descriptor size is 20 bytes on 32-bit Windows but 40 on
    // 64-bit, where the descriptor holds pointers; the constant gives the
    // size of this build, which InitializeSecurityDescriptor fills whole.
    descriptor = (PSECURITY_DESCRIPTOR)LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
    if (!descriptor)
        goto done;
    if (!InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION))
        goto done;
    // The list header and one access-allowed entry take 16 bytes besides the SID.
    acl_size = GetLengthSid(admins) + 16;
    acl = (PACL)LocalAlloc(LPTR, acl_size);
    if (!acl)
        goto done;
    if (!InitializeAcl(acl, acl_size, ACL_REVISION))
        goto done;
    if (!AddAccessAllowedAce(acl, ACL_REVISION, ACCESS_BOTH, admins))
        goto done;
    if (!SetSecurityDescriptorDacl(descriptor, TRUE, acl, FALSE))
        goto done;
    // The check needs an owner and a group; their results do not decide anything.
    SetSecurityDescriptorGroup(descriptor, admins, FALSE);
    SetSecurityDescriptorOwner(descriptor, admins, FALSE);
    if (!IsValidSecurityDescriptor(descriptor))
        goto done;
    if (AccessCheck(descriptor, impersonation, ACCESS_READ, &mapping, &privileges, &privileges_length,
                    &granted, &status))
        result = status != FALSE;

done:
    if (acl)
        LocalFree(acl);
    if (descriptor)
        LocalFree(descriptor);
    if (admins)
        FreeSid(admins);
    if (impersonation)
        CloseHandle(impersonation);
    CloseHandle(token);
    return result;
}
