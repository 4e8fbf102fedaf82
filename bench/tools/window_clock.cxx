// window_clock WINDOW CX CY RX RY RW RH [RETRY]: clicks at CX CY in the X
// window WINDOW (through xdotool) and prints the seconds from the click until
// the pixels of the rectangle RX RY RW RH of that window differ from what
// they were before it, as any program's window shows them, the Windows
// program's under Wine too. With RETRY it clicks again every RETRY seconds
// until they do, for a button that only comes alive a while later. Gives up
// after two minutes; a window that goes away counts as a change.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace {

bool window_gone = false;

int on_x_error(Display *, XErrorEvent *)
{
    window_gone = true;
    return 0;
}

double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// The rectangle's pixels, one byte string; empty once the window is gone.
std::string grab(Display *display, Window window, int x, int y, int w, int h)
{
    XImage *image = XGetImage(display, window, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    XSync(display, False);
    if (!image || window_gone) {
        if (image)
            XDestroyImage(image);
        return std::string();
    }
    std::string pixels;
    for (int row = 0; row < h; row++)
        for (int col = 0; col < w; col++) {
            unsigned long p = XGetPixel(image, col, row);
            pixels.append((const char *)&p, sizeof p);
        }
    XDestroyImage(image);
    return pixels;
}

void click(const char *window, const char *x, const char *y)
{
    pid_t pid = fork();
    if (pid == 0) {
        execlp("xdotool", "xdotool", "mousemove", "--window", window, x, y, "click", "1", (char *)NULL);
        _exit(127);
    }
    int status = 0;
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "window_clock: xdotool could not click\n");
        exit(1);
    }
}

// Clicks and waits for the rectangle to change: the status of main.
int time_click(Display *display, char **argv, int argc)
{
    Window window = (Window)strtoul(argv[1], NULL, 0);
    int x = atoi(argv[4]), y = atoi(argv[5]), w = atoi(argv[6]), h = atoi(argv[7]);
    double retry = argc == 9 ? atof(argv[8]) : 0;
    std::string before = grab(display, window, x, y, w, h);
    if (before.empty()) {
        fprintf(stderr, "window_clock: no window %s\n", argv[1]);
        return 1;
    }
    double start = now(), clicked = start;
    click(argv[1], argv[2], argv[3]);
    for (;;) {
        std::string seen = grab(display, window, x, y, w, h);
        if (seen != before)
            break;
        double t = now();
        if (t - start > 120) {
            fprintf(stderr, "window_clock: nothing changed within 120 s of the click\n");
            return 1;
        }
        if (retry > 0 && t - clicked >= retry) {
            clicked = t;
            click(argv[1], argv[2], argv[3]);
        }
        usleep(1000);
    }
    printf("%.6f\n", now() - start);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 8 && argc != 9) {
        fprintf(stderr, "usage: window_clock WINDOW CX CY RX RY RW RH [RETRY]\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "window_clock: no X server (DISPLAY)\n");
        return 1;
    }
    XSetErrorHandler(on_x_error);
    int status = time_click(display, argv, argc);
    XCloseDisplay(display);
    return status;
}
