#include "install/entry_lines.h"

#include <stdio.h>
#include <string.h>

#include "payload/catalogue.h"

void entry_line(char *out, size_t size, int index, const struct entry_plan *plan, tense tense)
{
    static const char *const done[] = {"skipped", "written", "patched", "merged", "removed"};
    static const char *const would[] = {"would skip", "would write", "would patch", "would merge", "would remove"};
    int n = tense == WOULD ? snprintf(out, size, "%-12s  %s", would[plan->action], payload_names[index])
                           : snprintf(out, size, "%-7s  %s", done[plan->action], payload_names[index]);
    size_t used = n > 0 && (size_t)n < size ? (size_t)n : strlen(out);
    if (plan->action == ENTRY_SKIPPED)
        snprintf(out + used, size - used, ": %s", plan->reason);
    else if (plan->action == ENTRY_PATCHED)
        snprintf(out + used, size - used, " -> %s in %s", plan->relpath, plan->subdir);
    else
        snprintf(out + used, size - used, " -> %s%s%s", plan->subdir, plan->relpath,
                 plan->action == ENTRY_REMOVED ? ", when it is there" : "");
}

void counts_text(char *out, size_t size, const struct entry_counts *counts, tense tense)
{
    int n = snprintf(out, size, "%d %s, %d patched, %d merged, %d skipped", counts->of[ENTRY_WRITTEN],
                     tense == WOULD ? "would be written" : "written", counts->of[ENTRY_PATCHED],
                     counts->of[ENTRY_MERGED], counts->of[ENTRY_SKIPPED]);
    size_t used = n > 0 && (size_t)n < size ? (size_t)n : strlen(out);
    if (counts->of[ENTRY_REMOVED] > 0)
        snprintf(out + used, size - used, ", %d removed", counts->of[ENTRY_REMOVED]);
}

void installed_text(char *out, size_t size, const char *folder, const struct entry_counts *counts)
{
    char text[160];
    counts_text(text, sizeof text, counts, DONE);
    snprintf(out, size, "Installed into \"%s\": %s.", folder, text);
}
