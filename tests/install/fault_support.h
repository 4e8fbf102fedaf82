// What the fault tests share: the file calls of the root layer counted, each
// one able to fail before or after its work or to kill the process before
// it, and what a faulted run left told path by path.
#ifndef ZW_TESTS_FAULT_SUPPORT_H
#define ZW_TESTS_FAULT_SUPPORT_H

#include <map>
#include <string>
#include <vector>

#include "files/file_ops.h"

enum fault_kind { FAIL_BEFORE, FAIL_AFTER, KILL_BEFORE, FAULT_KINDS };
extern const char *const kind_names[FAULT_KINDS];

// Calls counted since the count was last set to 0; the call that is to fail
// (-1: none), how, and whether it came.
extern long call_count;
extern long fault_at;
extern fault_kind fault;
extern bool fault_hit;
// While recording: what each call was, and the name each handle was opened by.
extern bool recording;
extern std::vector<std::string> calls;
extern std::map<fs_handle, std::string> handle_names;
// A system that swaps no two names: the swap fails with ENOSYS.
extern bool no_exchange;
// The counting calls, to put in file_ops' place.
extern const struct file_ops counted_file_ops;

// Member name -> "cksum size" of every member, from unzip and cksum.
std::map<std::string, std::string> members(const std::string &jar);
// Path -> "type mode owner:group link-target checksum size" of the folder
// (".") and everything below it; the bytes of no_content are left out.
std::map<std::string, std::string> tree_of(const std::string &folder, const std::string &no_content = "./lib/pde.jar");
// A name the install gives a new file or folder before it takes its place:
// the name's own, ".zw~" and six letters or digits.
bool is_new_file_name(const std::string &path);
// The paths of now that are as neither before nor after: a file cut short or
// emptied, a file gone, a file or folder of another mode or owner. A new file
// or folder of ours that never took its place is no such path.
std::vector<std::string> neither_old_nor_new(const std::map<std::string, std::string> &now,
                                             const std::map<std::string, std::string> &before,
                                             const std::map<std::string, std::string> &after);
// The owner of a path as tree_of tells it ("0" is root).
std::string owner_in(const std::string &entry);
// The folders that are root's in a folder that is another user's: at a name
// of the install, and (apart) under a temporary name of ours.
void root_folders_in_users(const std::map<std::string, std::string> &now, std::vector<std::string> *named,
                           int *temporary);
// The first line of got that expected lacks, and the reverse.
std::string first_difference(const std::string &got, const std::string &expected);

#endif
