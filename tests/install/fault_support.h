// What the fault tests share: the file calls of the root layer counted, each
// one able to fail before or after its work or to kill the process before
// it, and what a faulted run left told path by path.
#ifndef ZW_TESTS_FAULT_SUPPORT_H
#define ZW_TESTS_FAULT_SUPPORT_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "files/file_ops.h"

class temp_dir;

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

// Puts the counting calls in file_ops' place, counting from 0, with call at
// to fail as kind.
void arm_fault(long at, fault_kind kind);
// The fault as the failures name it: its kind, its call and what that was.
std::string fault_name(long at, fault_kind kind);
// Copies the template folder's contents into to; false when cp fails.
bool copy_template(const std::string &template_dir, const std::string &to);
// Whether a faulted run in work changed anything beside its folders root/
// and outside/, or in outside/ (as it was: outside_before, by describe_tree).
bool outside_changed(const temp_dir &work, const std::string &outside_before);

// The calls to try out of those recorded: every one with ZW_ALL_FAULTS=1,
// else sample(calls, ZW_FAULT_SAMPLE or 40).
std::vector<long> calls_to_try(std::vector<long> (*sample)(const std::vector<std::string> &all, long count));
// One fault to try: call at, failed or killed as kind.
struct fault_job {
    long at;
    fault_kind kind;
};
// Every kind of fault at every call tried.
std::vector<fault_job> jobs_of(const std::vector<long> &tried);
// Runs the jobs in worker processes, one per processor: each worker runs its
// share through work, whose text is the worker's report; the reports come
// back one per worker, in order. Fails the test when a worker cannot start.
void run_in_workers(const std::vector<fault_job> &jobs,
                    const std::function<std::string(const std::vector<fault_job> &share)> &work,
                    std::vector<std::string> *reports);
// A worker's report: its counts on the first line, then a line a failure,
// then a line "absorbed: <what>" an absorbed fault.
std::string report_of(const std::vector<int> &counts, const std::vector<std::string> &failures,
                      const std::vector<std::string> &absorbed);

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
