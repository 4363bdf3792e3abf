/* The plain C reference: the panel's status transaction with nothing but poll(2). Each cycle
 * discards both directions, sends "*R" CR, collects until a CR arrives or the reply deadline
 * passes, then sleeps for the pacing interval. The deadline, the pacing, the line speed and the
 * receive buffer are the link's own, handed over by CMake.
 *
 *   bench_c_client DEVICE WARMUP_SECONDS SECONDS
 *
 * Prints one line: "window <start> <end> cpu <seconds> replies <n> missing <n>", the window on
 * CLOCK_MONOTONIC and the CPU (user + system) used inside it. */

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#if !defined(REPLY_TIMEOUT_MS) || !defined(PACING_MS) || !defined(BAUD_RATE) || !defined(RECEIVE_BUFFER_SIZE)
#error "the link's constants come from the build"
#endif

static double seconds_of(struct timespec t) { return (double)t.tv_sec + (double)t.tv_nsec / 1e9; }

static double monotonic(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return seconds_of(t);
}

static double cpu_seconds(void) {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return (double)ru.ru_utime.tv_sec + (double)ru.ru_utime.tv_usec / 1e6 + (double)ru.ru_stime.tv_sec +
         (double)ru.ru_stime.tv_usec / 1e6;
}

static struct timespec after_ms(long ms) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  t.tv_sec += ms / 1000;
  t.tv_nsec += (ms % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_sec += 1;
    t.tv_nsec -= 1000000000L;
  }
  return t;
}

static struct timespec until(struct timespec deadline) {
  struct timespec now, left;
  clock_gettime(CLOCK_MONOTONIC, &now);
  left.tv_sec = deadline.tv_sec - now.tv_sec;
  left.tv_nsec = deadline.tv_nsec - now.tv_nsec;
  if (left.tv_nsec < 0) {
    left.tv_sec -= 1;
    left.tv_nsec += 1000000000L;
  }
  if (left.tv_sec < 0)
    left.tv_sec = left.tv_nsec = 0;
  return left;
}

static speed_t speed_of(int baud) {
  switch (baud) {
  case 9600: return B9600;
  case 19200: return B19200;
  case 38400: return B38400;
  case 57600: return B57600;
  case 115200: return B115200;
  default: return B0;
  }
}

static int open_line(const char *device) {
  int fd = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return -1;
  struct termios tio;
  if (tcgetattr(fd, &tio) != 0) {
    close(fd);
    return -1;
  }
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  cfsetspeed(&tio, speed_of(BAUD_RATE));
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    close(fd);
    return -1;
  }
  tcflush(fd, TCIOFLUSH);
  return fd;
}

/* One transaction. 1: a reply with its CR; 0: none in time; -1: the line is gone. */
static int transaction(int fd) {
  static const char request[] = "*R\r";
  char reply[RECEIVE_BUFFER_SIZE];
  size_t got = 0;
  tcflush(fd, TCIOFLUSH);
  if (write(fd, request, sizeof request - 1) != (ssize_t)(sizeof request - 1))
    return -1;
  const struct timespec deadline = after_ms(REPLY_TIMEOUT_MS);
  for (;;) {
    struct timespec left = until(deadline);
    if (left.tv_sec == 0 && left.tv_nsec == 0)
      return 0;
    struct pollfd p = {fd, POLLIN, 0};
    const int ready = ppoll(&p, 1, &left, NULL);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      return -1;
    if (ready == 0)
      return 0;
    if (p.revents & (POLLHUP | POLLERR))
      return -1;
    char chunk[RECEIVE_BUFFER_SIZE];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
      continue;
    if (n <= 0)
      return -1;
    const size_t room = sizeof reply - got;
    memcpy(reply + got, chunk, (size_t)n < room ? (size_t)n : room);
    got += (size_t)n < room ? (size_t)n : room;
    if (memchr(chunk, '\r', (size_t)n))
      return 1;
  }
}

static void pace(void) {
  const struct timespec wake = after_ms(PACING_MS);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, NULL) == EINTR) {
  }
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s DEVICE WARMUP_SECONDS SECONDS\n", argv[0]);
    return 2;
  }
  const int fd = open_line(argv[1]);
  if (fd < 0) {
    fprintf(stderr, "%s: %s\n", argv[1], strerror(errno));
    return 1;
  }
  const double start = monotonic() + atof(argv[2]);
  const double end = start + atof(argv[3]);
  double window_start = 0, cpu_start = 0;
  long replies = 0, missing = 0;
  int measuring = 0;
  for (;;) {
    const double now = monotonic();
    if (!measuring && now >= start) {
      measuring = 1;
      window_start = now;
      cpu_start = cpu_seconds();
    }
    if (now >= end)
      break;
    const int outcome = transaction(fd);
    if (outcome < 0) {
      fprintf(stderr, "%s: the line went away\n", argv[1]);
      return 1;
    }
    if (measuring)
      *(outcome ? &replies : &missing) += 1;
    pace();
  }
  const double cpu = cpu_seconds() - cpu_start;
  printf("window %.6f %.6f cpu %.6f replies %ld missing %ld\n", window_start, monotonic(), cpu, replies, missing);
  close(fd);
  return 0;
}
