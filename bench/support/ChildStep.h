// One measured step of a peer bench: run in a child process of its own, so its
// peak resident size is its own, the fastest of three runs kept.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace ledgerline::bench {

struct Step {
    double seconds = -1;  // the step's own time (reported by the child), else the child's; -1 failed
    long peakKiB = 0;
};

// Runs f in a child; f may report its own time through own (left negative,
// the child's whole life counts). The child's exit status says whether f worked.
inline Step measured(const std::function<bool(double& own)>& f) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const auto t0 = std::chrono::steady_clock::now();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        double own = -1;
        const bool ok = f(own);
        (void)!write(fds[1], &own, sizeof own);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    double own = -1;
    (void)!read(fds[0], &own, sizeof own);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Step step;
    step.seconds = own >= 0 ? own : std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    step.peakKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) step.seconds = -1;
    return step;
}

// The fastest of three runs; a failed run fails the step.
inline Step best(const std::function<bool(double& own)>& f) {
    Step b;
    for (int i = 0; i < 3; ++i) {
        const Step s = measured(f);
        if (s.seconds < 0) return s;
        if (b.seconds < 0 || s.seconds < b.seconds) b = s;
    }
    return b;
}

}  // namespace ledgerline::bench
