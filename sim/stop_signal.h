#pragma once
// SIGINT, SIGTERM and SIGHUP ask the board to stop; the main loop notices and returns, so every
// destructor (the COM link's included) runs. Outside the waits below the signals are blocked,
// which closes the gap between checking for a stop and starting to wait.

#include <chrono>
#include <poll.h>

namespace sim::stop {

void install();
bool requested();

// poll() that a stop signal interrupts. -1 on error or interruption (errno tells).
int poll(pollfd *fds, nfds_t count, int timeoutMs);

// Sleeps until the CLOCK_MONOTONIC moment `deadline`. False when a stop was asked for.
bool sleepUntil(std::chrono::steady_clock::time_point deadline);

} // namespace sim::stop
