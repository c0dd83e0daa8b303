// Times tab switches of programs from outside, through the X server: a
// click (XTest press and release) on a tab, then the repaint of the
// program's list as the server sees it (XDamage on the window, rectangle by
// rectangle). A switch's time runs from the press until the damage has
// covered half the list's area; what the program does on the way (reading,
// laying out, painting, sending the pixels) is all in it, and what it
// repaints later elsewhere (a tool bar updated after a timer) is not.
// Targets take turns in one run (interleaved), each switching between two
// of its tabs, so that a busy machine slows all of them alike.
//
// Usage: tabswitch_probe ROUNDS NAME:WINDOW:X1,Y1:X2,Y2:LX,LY,LW,LH ...
// WINDOW is an X window id (decimal or 0x...); X,Y are the two tabs'
// points in the window, LX,LY,LW,LH the list's rectangle in it.
// TABSWITCH_TRACE set in the environment prints every damage rectangle. Prints each target's min, median and max in
// milliseconds of the switches to tab 1 and of those to tab 2, and the
// ratio of the first two targets' medians.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

namespace {

// Time a program gets after each switch to finish repainting, untimed.
constexpr int kQuietMs = 150;
// A switch that shows nothing for this long failed.
constexpr int kGiveUpMs = 3000;
// Time for the pointer's move to settle before the press.
constexpr int kSettleMs = 120;

using Clock = std::chrono::steady_clock;

// TABSWITCH_TRACE set: every damage is printed.
const bool g_trace = std::getenv("TABSWITCH_TRACE") != nullptr;

struct Target {
    std::string name;
    Window window = 0;
    int x[2] = {0, 0};
    int y[2] = {0, 0};
    XRectangle list{0, 0, 0, 0};
    Damage damage = 0;
    std::vector<double> times[2]; // of the switches to tab 1 and to tab 2
};

bool parseTarget(const char *text, Target &target)
{
    const std::string fields(text);
    const size_t a = fields.find(':'), b = fields.find(':', a + 1), c = fields.find(':', b + 1),
                 d = fields.find(':', c + 1);
    if (a == std::string::npos || b == std::string::npos || c == std::string::npos || d == std::string::npos)
        return false;
    target.name = fields.substr(0, a);
    target.window = Window(std::strtoul(fields.substr(a + 1, b - a - 1).c_str(), nullptr, 0));
    int lx = 0, ly = 0, lw = 0, lh = 0;
    const bool read = target.window != 0 &&
                      std::sscanf(fields.substr(b + 1, c - b - 1).c_str(), "%d,%d", &target.x[0], &target.y[0]) == 2 &&
                      std::sscanf(fields.substr(c + 1, d - c - 1).c_str(), "%d,%d", &target.x[1], &target.y[1]) == 2 &&
                      std::sscanf(fields.substr(d + 1).c_str(), "%d,%d,%d,%d", &lx, &ly, &lw, &lh) == 4 && lw > 0 &&
                      lh > 0;
    target.list = {short(lx), short(ly), (unsigned short)(lw), (unsigned short)(lh)};
    return read;
}

// Waits for the connection's next event until `deadline`; false when none came.
bool nextEvent(Display *display, XEvent &event, Clock::time_point deadline)
{
    while (!XPending(display)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, int(left));
    }
    XNextEvent(display, &event);
    return true;
}

// The area two rectangles share.
long overlap(const XRectangle &a, const XRectangle &b)
{
    const long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Reads damage until it has covered half the list; the time then, or
// nothing after kGiveUpMs.
bool listRepainted(Display *display, int damageEvent, const Target &target, Clock::time_point start,
                   Clock::time_point &when)
{
    const Clock::time_point giveUp = start + std::chrono::milliseconds(kGiveUpMs);
    const long half = long(target.list.width) * target.list.height / 2;
    long covered = 0;
    XEvent event;
    while (nextEvent(display, event, giveUp)) {
        if (event.type != damageEvent + XDamageNotify)
            continue;
        const auto *notify = reinterpret_cast<const XDamageNotifyEvent *>(&event);
        if (notify->damage != target.damage)
            continue;
        const Clock::time_point now = Clock::now();
        if (g_trace)
            std::printf("  %s: damage %dx%d+%d+%d at %.2f ms\n", target.name.c_str(), notify->area.width,
                        notify->area.height, notify->area.x, notify->area.y,
                        std::chrono::duration<double, std::milli>(now - start).count());
        covered += overlap(notify->area, target.list);
        if (covered >= half) {
            when = now;
            return true;
        }
    }
    return false;
}

void drainEvents(Display *display)
{
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

// One switch of `target` to tab `tab`: the press's time to the repaint's.
double switchTab(Display *display, int damageEvent, Target &target, int tab)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, target.window, DefaultRootWindow(display), target.x[tab], target.y[tab], &rootX,
                          &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XFlush(display);
    // Whatever the move repaints (a hover look) is over before the press.
    std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
    drainEvents(display);
    drainEvents(display);
    const Clock::time_point pressed = Clock::now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    Clock::time_point repainted;
    if (!listRepainted(display, damageEvent, target, pressed, repainted))
        return -1;
    // The rest of the repaint (and any later one) is let go before the next.
    std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
    return std::chrono::duration<double, std::milli>(repainted - pressed).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ROUNDS NAME:WINDOW:X1,Y1:X2,Y2 ...\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    std::vector<Target> targets;
    for (int i = 2; i < argc; ++i) {
        Target target;
        if (!parseTarget(argv[i], target)) {
            std::fprintf(stderr, "cannot read the target %s\n", argv[i]);
            return 2;
        }
        targets.push_back(target);
    }
    Display *display = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0, major = 0, minor = 0, xtestEvent = 0, xtestError = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor)) {
        std::fprintf(stderr, "no X server with DAMAGE and XTEST\n");
        return 1;
    }
    for (Target &target : targets)
        target.damage = XDamageCreate(display, target.window, XDamageReportRawRectangles);
    drainEvents(display);
    // One switch each first, untimed: the programs' first paints are no part of it.
    for (Target &target : targets)
        for (int tab : {0, 1})
            switchTab(display, damageEvent, target, tab);
    for (int round = 0; round < rounds; ++round) {
        for (Target &target : targets) {
            for (int tab : {0, 1}) {
                const double ms = switchTab(display, damageEvent, target, tab);
                if (ms < 0) {
                    std::fprintf(stderr, "%s: no repaint after a click on tab %d\n", target.name.c_str(), tab + 1);
                    return 1;
                }
                target.times[tab].push_back(ms);
            }
        }
    }
    const auto median = [](std::vector<double> &t) {
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    };
    for (Target &target : targets) {
        for (int tab : {0, 1}) {
            std::vector<double> &t = target.times[tab];
            const double middle = median(t);
            std::printf("%-8s to tab %d: %3zu switches  min %7.2f ms  median %7.2f ms  max %7.2f ms\n",
                        target.name.c_str(), tab + 1, t.size(), t.front(), middle, t.back());
        }
    }
    if (targets.size() >= 2) {
        for (int tab : {0, 1})
            std::printf("median %s / %s, to tab %d: %.2f\n", targets[0].name.c_str(), targets[1].name.c_str(), tab + 1,
                        median(targets[0].times[tab]) / median(targets[1].times[tab]));
    }
    XCloseDisplay(display);
    return 0;
}
