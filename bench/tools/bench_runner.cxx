// bench_runner [--repeats N] [--warmup N] <case file>: times commands against
// baselines in interleaved rounds and prints min, median and their ratios.
//
// The case file has one case a line, five fields separated by tabs:
//   figure  case  kind  setup  command
// The first case of a figure is the one measured; the ones after it are its
// baselines. kind "exit" times from the start of the command until it exits
// (status 0 required); kind "mapped" times from the start until its first
// top-level window is mapped on the X server of DISPLAY, then ends it; kind
// "reported" takes the seconds that the command prints as its last line
// (status 0 required), for work that a program times inside itself. setup
// ("-" for none) runs untimed before every run of the case. Commands and
// setups run through /bin/sh -c. Every round runs every case once, in an
// order of its own, so that slow drift of the machine, and what the case
// before leaves the disk to do, spread over all cases alike.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <random>
#include <vector>

namespace {

struct bench_case {
    std::string figure, name, kind, setup, command;
    std::vector<double> seconds;
    long max_rss_kb = 0;
};

double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

[[noreturn]] void give_up(const std::string &why)
{
    fprintf(stderr, "bench_runner: %s\n", why.c_str());
    exit(1);
}

// Runs command; its standard output goes to out when that is a descriptor,
// else nowhere.
pid_t start_shell(const std::string &command, int out = -1)
{
    pid_t pid = fork();
    if (pid < 0)
        give_up(std::string("fork: ") + strerror(errno));
    if (pid == 0) {
        setpgid(0, 0);
        int null = out >= 0 ? out : open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 1);
        execl("/bin/sh", "sh", "-c", command.c_str(), (char *)NULL);
        _exit(127);
    }
    return pid;
}

void run_setup(const bench_case &c)
{
    if (c.setup == "-")
        return;
    int status = system(c.setup.c_str());
    if (status != 0)
        give_up("setup of \"" + c.name + "\" failed: " + c.setup);
}

void wait_exit(pid_t pid, const bench_case &c, long *rss_kb)
{
    int status = 0;
    struct rusage usage;
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            give_up(std::string("wait: ") + strerror(errno));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        give_up("\"" + c.name + "\" failed: " + c.command);
    *rss_kb = usage.ru_maxrss;
}

double run_exit(const bench_case &c, long *rss_kb)
{
    double start = now();
    pid_t pid = start_shell(c.command);
    wait_exit(pid, c, rss_kb);
    return now() - start;
}

// The seconds that the command printed last.
double run_reported(const bench_case &c, long *rss_kb)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        give_up(std::string("pipe: ") + strerror(errno));
    pid_t pid = start_shell(c.command, pipe_ends[1]);
    close(pipe_ends[1]);
    std::string printed;
    char piece[256];
    for (ssize_t n; (n = read(pipe_ends[0], piece, sizeof piece)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        printed.append(piece, (size_t)n);
    }
    close(pipe_ends[0]);
    wait_exit(pid, c, rss_kb);
    while (!printed.empty() && printed.back() == '\n')
        printed.pop_back();
    size_t last = printed.rfind('\n');
    const char *text = printed.c_str() + (last == std::string::npos ? 0 : last + 1);
    char *end = NULL;
    double seconds = strtod(text, &end);
    if (end == text)
        give_up("\"" + c.name + "\" printed no seconds: " + c.command);
    return seconds;
}

// Time until the first window that the command maps on the root window.
double run_mapped(Display *display, const bench_case &c, long *rss_kb)
{
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True); // drops events of earlier runs
    double start = now();
    pid_t pid = start_shell(c.command);
    double mapped = -1;
    while (mapped < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root) {
                mapped = now();
                break;
            }
        }
        if (mapped >= 0)
            break;
        if (now() - start > 30) {
            kill(-pid, SIGKILL);
            give_up("\"" + c.name + "\" mapped no window within 30 s: " + c.command);
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            give_up("\"" + c.name + "\" ended before it mapped a window: " + c.command);
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    kill(-pid, SIGTERM);
    int status = 0;
    struct rusage usage;
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    *rss_kb = usage.ru_maxrss;
    return mapped - start;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double minimum(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

std::vector<bench_case> read_cases(const char *path)
{
    std::ifstream in(path);
    if (!in)
        give_up(std::string("cannot read ") + path);
    std::vector<bench_case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (fields.size() != 5 || (fields[2] != "exit" && fields[2] != "mapped" && fields[2] != "reported"))
            give_up("malformed case line: " + line);
        bench_case c;
        c.figure = fields[0];
        c.name = fields[1];
        c.kind = fields[2];
        c.setup = fields[3];
        c.command = fields[4];
        cases.push_back(c);
    }
    if (cases.empty())
        give_up(std::string("no cases in ") + path);
    return cases;
}

void print_table(const std::vector<bench_case> &cases)
{
    printf("  %-32s %9s %9s %8s %9s %9s\n", "case", "min ms", "median ms", "RSS MB", "ratio min", "ratio med");
    const bench_case *subject = NULL;
    for (const bench_case &c : cases) {
        double lo = minimum(c.seconds) * 1000, mid = median(c.seconds) * 1000;
        if (!subject || subject->figure != c.figure) {
            subject = &c;
            printf("%s\n  %-32s %9.1f %9.1f %8.1f\n", c.figure.c_str(), c.name.c_str(), lo, mid,
                   c.max_rss_kb / 1024.0);
            continue;
        }
        printf("  %-32s %9.1f %9.1f %8.1f %9.2f %9.2f\n", c.name.c_str(), lo, mid, c.max_rss_kb / 1024.0,
               minimum(subject->seconds) / minimum(c.seconds), median(subject->seconds) / median(c.seconds));
    }
}

} // namespace

int main(int argc, char **argv)
{
    int repeats = 11, warmup = 1;
    int i = 1;
    for (; i < argc - 1; i += 2) {
        if (strcmp(argv[i], "--repeats") == 0)
            repeats = atoi(argv[i + 1]);
        else if (strcmp(argv[i], "--warmup") == 0)
            warmup = atoi(argv[i + 1]);
        else
            break;
    }
    if (i != argc - 1 || repeats < 1 || warmup < 0) {
        fprintf(stderr, "usage: bench_runner [--repeats N] [--warmup N] <case file>\n");
        return 2;
    }
    std::vector<bench_case> cases = read_cases(argv[i]);

    Display *display = NULL;
    for (const bench_case &c : cases) {
        if (c.kind == "mapped" && !display) {
            display = XOpenDisplay(NULL);
            if (!display)
                give_up("the \"mapped\" cases need an X server (DISPLAY)");
        }
    }

    // Each round runs the cases in an order of its own, the same from one run
    // to the next: a case right after heavy disk work runs slower, so no case
    // may always follow the same one.
    std::vector<size_t> order(cases.size());
    for (size_t k = 0; k < order.size(); k++)
        order[k] = k;
    std::mt19937 shuffler(2027);
    for (int round = 0; round < warmup + repeats; round++) {
        std::shuffle(order.begin(), order.end(), shuffler);
        for (size_t k = 0; k < cases.size(); k++) {
            bench_case &c = cases[order[k]];
            run_setup(c);
            long rss = 0;
            double t = c.kind == "mapped"     ? run_mapped(display, c, &rss)
                       : c.kind == "reported" ? run_reported(c, &rss)
                                              : run_exit(c, &rss);
            if (round < warmup)
                continue;
            c.seconds.push_back(t);
            c.max_rss_kb = std::max(c.max_rss_kb, rss);
        }
    }
    printf("%d interleaved rounds after %d warm-up, %ld processors; ratio = first case of the figure / this "
           "baseline\n",
           repeats, warmup, sysconf(_SC_NPROCESSORS_ONLN));
    print_table(cases);
    if (display)
        XCloseDisplay(display);
    return 0;
}
