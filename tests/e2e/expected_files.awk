# Reads payload.list (one entry name a line, in row order) and prints where
# each entry must end up after an install for release `tag` with the optional
# libraries of `ticked` (names separated by "|") ticked; `markers` names the
# obsolete-core marker entries the same way:
#   file<TAB>entry<TAB>destination     written below the Arduino folder
#   member<TAB>entry<TAB>member        written into lib/pde.jar
#   boards<TAB>entry<TAB>destination   merged into the board list
#   remove<TAB>entry<TAB>destination   obsolete core file, must be gone
#   absent<TAB>entry<TAB>destination   unticked library file, must not exist
#   inf<TAB>entry                      driver INF (temporary folder, store)
#   skip<TAB>entry                     not installed
# An independent reading of the destinations table with the shipped
# location values, so that the installer's own code is not its own judge.
function starts(s, p) { return substr(s, 1, length(p)) == p }
function ends(s, p) { return length(s) >= length(p) && substr(s, length(s) - length(p) + 1) == p }
function rest_after(s, p) { return substr(s, length(p) + 1) }
BEGIN {
    FS = "\n"
    tools = "hardware/tools/avr/bin/"
    cores = "hardware/zorvik/cores/"
    split(ticked, names, "|")
    for (i in names) if (names[i] != "") is_ticked[names[i]] = 1
    split(markers, found, "|")
    for (i in found) if (found[i] != "") marker[found[i]] = 1
}
{
    name = $0
    if (name == "") next
    if (name ~ /^[0-9]/ && !starts(name, tag)) { print "skip\t" name; next }
    if (ends(name, ".inf")) { print "inf\t" name; next }
    if (name == tag "/boards.txt") { print "boards\t" name "\thardware/zorvik/boards.txt"; next }
    if (starts(name, "zorvik_reboot") || starts(name, "zorvik_restart") ||
        starts(name, "zorvik_post_compile") || starts(name, "zorvik_gateway") ||
        starts(name, "mkdiskimg") || name == "zorvik" || name == "zorvik.exe" ||
        starts(name, "zorvik.app/")) {
        print "file\t" name "\t" tools name; next
    }
    if (starts(name, tag "/") && ends(name, ".java")) {
        print "file\t" name "\tsrc/" rest_after(name, tag "/"); next
    }
    if (name == tag "/keywords.txt") { print "file\t" name "\tlib/keywords.txt"; next }
    if (starts(name, tag "/WINDOWS/")) {
        if (ends(name, ".class")) print "member\t" name "\t" rest_after(name, tag "/WINDOWS/")
        else print "skip\t" name
        next
    }
    if (starts(name, "cores/")) {
        if (marker[name]) print "remove\t" name "\t" cores rest_after(name, "cores/")
        else print "file\t" name "\t" cores rest_after(name, "cores/")
        next
    }
    if (starts(name, tag "/libraries/")) {
        print "file\t" name "\tlibraries/" rest_after(name, tag "/libraries/"); next
    }
    if (starts(name, "examples/")) { print "file\t" name "\texamples/" rest_after(name, "examples/"); next }
    if (starts(name, tag "/examples/")) {
        print "file\t" name "\texamples/" rest_after(name, tag "/examples/"); next
    }
    if (starts(name, "libraries/")) {
        rest = rest_after(name, "libraries/")
        slash = index(rest, "/")
        if (slash == 0) { print "skip\t" name; next }
        library = substr(rest, 1, slash - 1)
        if (length(library) > 255) { print "skip\t" name; next }
        if (library in is_ticked) print "file\t" name "\tlibraries/" rest
        else print "absent\t" name "\tlibraries/" rest
        next
    }
    print "skip\t" name
}
