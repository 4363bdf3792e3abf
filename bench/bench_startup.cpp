// Start-up time of the real panel: from fork/exec of boardpanel until its window is mapped and
// fully painted, watched from outside through the X server named by $DISPLAY (an Xvfb with no
// window manager; see startup.sh).
//
//   bench_startup [--runs N] [--settle-ms MS]     (default 10 runs, 2000 ms to settle)
//
// Painted means: six rows of pixels across the window already hold what they hold once the
// window has settled. They are read every ~0.5 ms with XGetImage while the program starts.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_common.h"

namespace {

const char *const Title = "KQ/5172-LNK demo";

Window findTitled(Display *display, Window under) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count))
    return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char *name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (std::strcmp(name, Title) == 0)
        found = children[i];
      XFree(name);
    }
  }
  if (children)
    XFree(children);
  return found;
}

bool viewable(Display *display, Window window, int *width, int *height) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes))
    return false;
  *width = attributes.width;
  *height = attributes.height;
  return attributes.map_state == IsViewable;
}

// Six rows of the window's pixels, top to bottom.
std::vector<unsigned long> rows(Display *display, Window window, int width, int height) {
  std::vector<unsigned long> pixels;
  for (int k = 1; k <= 6; ++k) {
    const int y = height * k / 7;
    XImage *image = XGetImage(display, window, 0, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    if (!image)
      return {};
    for (int x = 0; x < width; ++x)
      pixels.push_back(XGetPixel(image, x, 0));
    XDestroyImage(image);
  }
  return pixels;
}

struct Run {
  double mappedMs = -1, paintedMs = -1;
  bool blankAtEnd = true;
};

int ignoreErrors(Display *, XErrorEvent *) { return 0; }  // a window may vanish between calls

Run once(Display *display, const std::string &program, double settleMs) {
  struct Frame {
    double at;
    std::vector<unsigned long> pixels;
  };
  std::vector<Frame> frames;
  Run run;
  const Window root = DefaultRootWindow(display);
  const double start = bench::now();
  const pid_t pid = bench::spawn(program, {}, {{"QT_QPA_PLATFORM", "xcb"}});
  Window window = 0;
  int width = 0, height = 0;
  while ((bench::now() - start) * 1000 < settleMs + 3000) {
    if (!window)
      window = findTitled(display, root);
    if (window && run.mappedMs < 0 && viewable(display, window, &width, &height))
      run.mappedMs = (bench::now() - start) * 1000;
    if (run.mappedMs >= 0) {
      std::vector<unsigned long> pixels = rows(display, window, width, height);
      const double at = (bench::now() - start) * 1000;
      if (frames.empty() || frames.back().pixels != pixels)
        frames.push_back({at, std::move(pixels)});
      if (at - run.mappedMs > settleMs)
        break;
    }
    usleep(500);
  }
  bench::terminate(pid);
  if (frames.empty())
    return run;
  // Painted: the first moment from which the rows no longer change.
  run.paintedMs = frames.back().at;
  const std::vector<unsigned long> &last = frames.back().pixels;
  run.blankAtEnd = std::all_of(last.begin(), last.end(), [&](unsigned long p) { return p == last.front(); });
  return run;
}

} // namespace

int main(int argc, char **argv) {
  bench::Args args(argc, argv);
  const int runs = static_cast<int>(args.number("--runs", 10));
  const double settleMs = args.number("--settle-ms", 2000);
  const char *path = std::getenv("BOARDPANEL");
  const std::string program = path && *path ? path : BOARDPANEL_PATH;
  Display *display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display (set DISPLAY to an Xvfb server)\n");
    return 1;
  }
  XSetErrorHandler(ignoreErrors);

  std::vector<double> mapped, painted;
  double first = -1;
  for (int i = 0; i < runs; ++i) {
    const Run run = once(display, program, settleMs);
    std::fprintf(stderr, "  run %d: mapped %.1f ms, painted %.1f ms%s\n", i + 1, run.mappedMs, run.paintedMs,
                 run.blankAtEnd ? " (BLANK)" : "");
    if (run.paintedMs < 0 || run.blankAtEnd)
      continue;
    if (i == 0)
      first = run.paintedMs;
    mapped.push_back(run.mappedMs);
    painted.push_back(run.paintedMs);
    usleep(200000);
  }
  XCloseDisplay(display);
  if (painted.empty()) {
    std::printf("startup_painted_ms nan (the window never showed)\n");
    return 1;
  }
  const bench::Stats p = bench::stats(painted), m = bench::stats(mapped);
  char detail[256];
  std::snprintf(detail, sizeof detail, "ms fork/exec to window painted, median of %zu runs; min %.1f, max %.1f, first run %.1f; goal <= 300",
                p.count, p.min, p.max, first);
  bench::figure("startup_painted_ms", p.median, 1, detail);
  std::snprintf(detail, sizeof detail, "ms fork/exec to window mapped, median; min %.1f, max %.1f", m.min, m.max);
  bench::figure("startup_mapped_ms", m.median, 1, detail);
  return 0;
}
