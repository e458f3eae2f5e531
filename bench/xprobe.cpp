// SPDX-License-Identifier: MIT
// specklet-xprobe: looks at programs from outside, and drives the screen and the pointer for them,
// through Xlib alone, so that nothing in the program under test has to report on itself.
//
//   specklet-xprobe resources PID
//       Prints the number of X resources (windows, pixmaps, GCs, cursors, ...) that the client with
//       process id PID holds, then the bytes of its pixmaps.
//   specklet-xprobe pixel X Y
//       Prints the colour of the screen's pixel (X, Y) as RRGGBB.
//   specklet-xprobe startup RUNS NAME=PROGRAM [NAME=PROGRAM ...]
//       Start-up time of each program, from the moment it is started to the moment its window shows
//       its first complete picture. A first, untimed start of each program finds its window (by its
//       _NET_WM_PID) and waits until the window's pixels settle: that picture is the reference.
//       Then the programs are started RUNS times, taking turns so that a noisy machine slows them
//       alike; each run ends when the screen under the window matches the reference. Prints one
//       line per program: NAME, the median in milliseconds, then every run.
//   specklet-xprobe place PID
//       Prints where the client area of the viewable window of process PID lies on the screen:
//       X Y WIDTH HEIGHT.
//   specklet-xprobe changes SECONDS X Y W H
//       Keeps the area changing: a window of its own over it, filled with another colour every
//       10 ms, for SECONDS.
//   specklet-xprobe moves RATE SECONDS X Y W H
//       Moves the pointer RATE times a second for SECONDS, one pixel at a time, back and forth
//       along the rows of the area, as a hand on a fast mouse or a tablet would.
//   specklet-xprobe devicemoves RATE SECONDS
//       Moves the pointer a pixel right and back RATE times a second for SECONDS through the XTest
//       device, as a mouse moves it (the moves above are warps, which no device reports).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

int usage();

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Area
{
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
};

struct ImageDeleter
{
    void operator()(XImage *image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageDeleter>;

Image grab(Display *display, const Area &area)
{
    return Image(XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width,
                           area.height, AllPlanes, ZPixmap));
}

bool samePixels(const XImage *a, const XImage *b)
{
    if (!a || !b || a->width != b->width || a->height != b->height
        || a->bits_per_pixel != b->bits_per_pixel)
        return false;
    const std::size_t rowBytes = std::size_t(a->width) * std::size_t(a->bits_per_pixel) / 8;
    for (int y = 0; y < a->height; ++y)
        if (std::memcmp(a->data + y * a->bytes_per_line, b->data + y * b->bytes_per_line, rowBytes))
            return false;
    return true;
}

// Every client connection of process `pid`; a process may hold more than one.
std::vector<XID> clientsOf(Display *display, long pid)
{
    std::vector<XID> clients;
    XResClientIdSpec wanted{0, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue *ids = nullptr;
    if (XResQueryClientIds(display, 1, &wanted, &count, &ids) != Success)
        return clients;
    for (long i = 0; i < count; ++i)
        if (XResGetClientIdType(&ids[i]) == XRES_CLIENT_ID_PID && XResGetClientPid(&ids[i]) == pid)
            clients.push_back(ids[i].spec.client);
    XResClientIdsDestroy(count, ids);
    return clients;
}

int resources(Display *display, long pid)
{
    const std::vector<XID> clients = clientsOf(display, pid);
    if (clients.empty()) {
        std::fprintf(stderr, "specklet-xprobe: no X client has process id %ld\n", pid);
        return 1;
    }
    long total = 0;
    unsigned long pixmapBytes = 0;
    for (XID client : clients) {
        int types = 0;
        XResType *counts = nullptr;
        if (XResQueryClientResources(display, client, &types, &counts)) {
            for (int i = 0; i < types; ++i)
                total += long(counts[i].count);
            XFree(counts);
        }
        unsigned long bytes = 0;
        if (XResQueryClientPixmapBytes(display, client, &bytes))
            pixmapBytes += bytes;
    }
    std::printf("%ld %lu\n", total, pixmapBytes);
    return 0;
}

int pixel(Display *display, int x, int y)
{
    Image image = grab(display, Area{x, y, 1, 1});
    if (!image) {
        std::fprintf(stderr, "specklet-xprobe: (%d, %d) is not on the screen\n", x, y);
        return 1;
    }
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    XColor colour{};
    colour.pixel = XGetPixel(image.get(), 0, 0);
    XQueryColor(display, root.colormap, &colour);
    std::printf("%02X%02X%02X\n", colour.red >> 8, colour.green >> 8, colour.blue >> 8);
    return 0;
}

std::optional<long> windowPid(Display *display, Window window)
{
    static const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success
        && type == XA_CARDINAL && format == 32 && items == 1)
        pid = *reinterpret_cast<long *>(data);
    if (data)
        XFree(data);
    return pid;
}

// The viewable window of process `pid` among the root's children (and their children, for a window
// manager's frames), as an area of the screen.
std::optional<Area> findWindow(Display *display, Window parent, long pid, int depth = 0)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return std::nullopt;
    std::optional<Area> found;
    for (unsigned i = count; i-- > 0 && !found;) {
        XWindowAttributes attrs;
        if (!XGetWindowAttributes(display, children[i], &attrs) || attrs.map_state != IsViewable)
            continue;
        if (windowPid(display, children[i]) == pid) {
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
            found = Area{x, y, unsigned(attrs.width), unsigned(attrs.height)};
        } else if (depth < 1) {
            found = findWindow(display, children[i], pid, depth + 1);
        }
    }
    if (children)
        XFree(children);
    return found;
}

struct Program
{
    std::string name;
    std::vector<std::string> command;
    Area area;
    Image reference;
    std::vector<double> runs; // milliseconds
};

pid_t start(const Program &program)
{
    std::vector<char *> argv;
    for (const std::string &arg : program.command)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

bool exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Waits until the screen under the program's window no longer shows its picture (it has gone).
void waitUntilGone(Display *display, const Program &program)
{
    const auto until = Clock::now() + 5s;
    while (Clock::now() < until) {
        Image now = grab(display, program.area);
        if (!samePixels(now.get(), program.reference.get()))
            return;
        std::this_thread::sleep_for(5ms);
    }
}

bool takeReference(Display *display, Program &program)
{
    const pid_t pid = start(program);
    if (pid < 0) {
        std::fprintf(stderr, "specklet-xprobe: cannot start %s\n", program.command[0].c_str());
        return false;
    }
    std::optional<Area> area;
    for (const auto until = Clock::now() + 20s; !area && Clock::now() < until && !exited(pid);) {
        area = findWindow(display, DefaultRootWindow(display), pid);
        if (!area)
            std::this_thread::sleep_for(10ms);
    }
    if (!area) {
        std::fprintf(stderr, "specklet-xprobe: %s showed no window\n", program.name.c_str());
        stop(pid);
        return false;
    }
    program.area = *area;
    // Settled: the same picture twice in a row, half a second apart, a second after the window
    // first showed.
    std::this_thread::sleep_for(1s);
    Image last = grab(display, program.area);
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(500ms);
        Image now = grab(display, program.area);
        const bool settled = samePixels(now.get(), last.get());
        last = std::move(now);
        if (settled)
            break;
    }
    program.reference = std::move(last);
    stop(pid);
    waitUntilGone(display, program);
    return program.reference != nullptr;
}

std::optional<double> timeOneStart(Display *display, const Program &program)
{
    waitUntilGone(display, program);
    const auto begin = Clock::now();
    const pid_t pid = start(program);
    if (pid < 0)
        return std::nullopt;
    std::optional<double> elapsed;
    while (Clock::now() - begin < 30s) {
        Image now = grab(display, program.area);
        if (samePixels(now.get(), program.reference.get())) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            break;
        }
        if (exited(pid))
            return std::nullopt;
        std::this_thread::sleep_for(500us);
    }
    stop(pid);
    return elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int startup(Display *display, int runs, std::vector<Program> &programs)
{
    for (Program &program : programs)
        if (!takeReference(display, program))
            return 1;
    for (int run = 0; run < runs; ++run)
        for (Program &program : programs) {
            const std::optional<double> ms = timeOneStart(display, program);
            if (!ms) {
                std::fprintf(stderr, "specklet-xprobe: %s did not paint its window\n",
                             program.name.c_str());
                return 1;
            }
            program.runs.push_back(*ms);
        }
    for (const Program &program : programs) {
        std::printf("%s %.1f", program.name.c_str(), median(program.runs));
        for (double ms : program.runs)
            std::printf(" %.1f", ms);
        std::printf("\n");
    }
    return 0;
}

int place(Display *display, long pid)
{
    const std::optional<Area> area = findWindow(display, DefaultRootWindow(display), pid);
    if (!area) {
        std::fprintf(stderr, "specklet-xprobe: process %ld shows no window\n", pid);
        return 1;
    }
    std::printf("%d %d %u %u\n", area->x, area->y, area->width, area->height);
    return 0;
}

// Sleeps until `deadline`, then moves it on by `period`: a steady rate whatever each step took.
void keepPace(timespec &deadline, long periodNs)
{
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
    deadline.tv_nsec += periodNs;
    while (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_nsec -= 1000000000L;
        ++deadline.tv_sec;
    }
}

long steps(double seconds, long periodNs)
{
    return long(seconds * 1e9 / double(periodNs));
}

int changes(Display *display, double seconds, const Area &area)
{
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    const Window root = DefaultRootWindow(display);
    const Window window = XCreateWindow(display, root, area.x, area.y, area.width, area.height, 0,
                                        CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect, &attrs);
    XMapRaised(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    const int screen = DefaultScreen(display);
    const unsigned long colours[] = {BlackPixel(display, screen), WhitePixel(display, screen)};
    constexpr long Period = 10'000'000;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    for (long i = 0, n = steps(seconds, Period); i < n; ++i) {
        XSetForeground(display, gc, colours[i % 2]);
        XFillRectangle(display, window, gc, 0, 0, area.width, area.height);
        XFlush(display);
        keepPace(deadline, Period);
    }
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XSync(display, False);
    return 0;
}

int moves(Display *display, double rate, double seconds, const Area &area)
{
    if (rate <= 0 || area.width == 0 || area.height == 0)
        return usage();
    const Window root = DefaultRootWindow(display);
    const long period = long(1e9 / rate);
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    // Along the rows, turning at each end; then back up the same way.
    const long cells = long(area.width) * long(area.height);
    for (long i = 0, n = steps(seconds, period); i < n; ++i) {
        const long along = i % (2 * cells);
        const long cell = along < cells ? along : 2 * cells - 1 - along;
        const long row = cell / area.width;
        const long column = row % 2 ? area.width - 1 - cell % area.width : cell % area.width;
        XWarpPointer(display, None, root, 0, 0, 0, 0, area.x + int(column), area.y + int(row));
        XFlush(display);
        keepPace(deadline, period);
    }
    XSync(display, False);
    return 0;
}

// Moves the pointer as a mouse does, through the XTest device (a warp of the pointer is no
// device motion, and what follows the pointer by its raw motion does not see one): a pixel right,
// then back, RATE times a second.
int deviceMoves(Display *display, double rate, double seconds)
{
    if (rate <= 0)
        return usage();
    const long period = long(1e9 / rate);
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    for (long i = 0, n = steps(seconds, period); i < n; ++i) {
        XTestFakeRelativeMotionEvent(display, i % 2 ? -1 : 1, 0, CurrentTime);
        XFlush(display);
        keepPace(deadline, period);
    }
    XSync(display, False);
    return 0;
}

std::optional<Area> areaFrom(char **args)
{
    const int width = std::atoi(args[2]), height = std::atoi(args[3]);
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return Area{std::atoi(args[0]), std::atoi(args[1]), unsigned(width), unsigned(height)};
}

int usage()
{
    std::fprintf(stderr, "usage: specklet-xprobe resources PID\n"
                         "       specklet-xprobe pixel X Y\n"
                         "       specklet-xprobe startup RUNS NAME=PROGRAM [NAME=PROGRAM ...]\n"
                         "       specklet-xprobe place PID\n"
                         "       specklet-xprobe changes SECONDS X Y W H\n"
                         "       specklet-xprobe moves RATE SECONDS X Y W H\n"
                         "       specklet-xprobe devicemoves RATE SECONDS\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return usage();
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "specklet-xprobe: cannot open the display\n");
        return 1;
    }
    // A failed request (a window that has just gone, an area off the screen) shows as a null
    // result where it matters; it must not end the probe.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    int status = 2;
    const std::string command = argv[1];
    if (command == "resources" && argc == 3) {
        status = resources(display, std::strtol(argv[2], nullptr, 10));
    } else if (command == "pixel" && argc == 4) {
        status = pixel(display, std::atoi(argv[2]), std::atoi(argv[3]));
    } else if (command == "place" && argc == 3) {
        status = place(display, std::strtol(argv[2], nullptr, 10));
    } else if (command == "changes" && argc == 7) {
        const std::optional<Area> area = areaFrom(argv + 3);
        status = area ? changes(display, std::atof(argv[2]), *area) : usage();
    } else if (command == "devicemoves" && argc == 4) {
        status = deviceMoves(display, std::atof(argv[2]), std::atof(argv[3]));
    } else if (command == "moves" && argc == 8) {
        const std::optional<Area> area = areaFrom(argv + 4);
        status = area ? moves(display, std::atof(argv[2]), std::atof(argv[3]), *area) : usage();
    } else if (command == "startup" && argc >= 4) {
        const int runs = std::atoi(argv[2]);
        std::vector<Program> programs;
        for (int i = 3; i < argc; ++i) {
            const std::string named = argv[i];
            const std::size_t eq = named.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == named.size())
                return usage();
            programs.push_back(Program{named.substr(0, eq), {named.substr(eq + 1)}, {}, {}, {}});
        }
        status = runs > 0 ? startup(display, runs, programs) : usage();
    } else {
        usage();
    }
    XCloseDisplay(display);
    return status;
}
