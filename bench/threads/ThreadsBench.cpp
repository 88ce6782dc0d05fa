// Books per second when 1, 2, 4 and 8 threads each write a book of their own,
// save it to memory, load it into a new book and read every cell, over and
// over; both kinds of book take turns. Each thread does the same work, so
// perfect scaling keeps the time per round and multiplies the throughput.
// The best of three runs is shown for each thread count (the machine may be
// busy), with the processor time each book took: when that stays flat as
// threads are added, the threads do not hold each other up, and on a busy
// machine it tells more than the wall clock. Beside each speed-up stands
// the machine's own for the same threads doing arithmetic alone, with no
// memory to share: a virtual machine may give less than its cores. Each
// run lasts about a second by default: in shorter ones the threads' start
// and their allocators' first growth weigh on the figure.
//   threads_bench [books per thread, 40] [rows per book, 5000]
#include "engine/tabulix.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace tabulix;

namespace {

constexpr int cols = 10;

// Writes, saves, loads and reads one book; false when anything failed.
bool roundTrip(IBook* (*create)(), int rows) {
    IBook* writer = create();
    ISheet* sheet = writer->addSheet(u"Data", nullptr);
    char16_t text[16];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (c % 2 == 0) {
                sheet->writeNumber(r, c, r * 10.0 + c, nullptr);
            } else {
                const std::string s = "text" + std::to_string(r % 1000);
                std::copy(s.begin(), s.end(), text);
                text[s.size()] = 0;
                sheet->writeString(r, c, text, nullptr, TypeString);
            }
        }
    const char* data = nullptr;
    unsigned size = 0;
    bool ok = writer->saveRaw(&data, &size);
    IBook* reader = create();
    ok = ok && reader->loadRaw(data, size, -1, -1, -1);
    long seen = 0;
    if (ok) {
        ISheet* loaded = reader->getSheet(0);
        for (int r = loaded->firstRow(); r < loaded->lastRow(); ++r)
            for (int c = loaded->firstCol(); c < loaded->lastCol(); ++c) {
                switch (loaded->cellType(r, c)) {
                case TypeNumber: seen += loaded->readNumber(r, c, nullptr) >= 0; break;
                case TypeString: seen += loaded->readString(r, c, nullptr) != nullptr; break;
                default: break;
                }
            }
    }
    reader->release();
    writer->release();
    return ok && seen == long(rows) * cols;
}

double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

struct Timing {
    double seconds = -1;    // wall clock; negative when a round trip failed
    double processor = 0;   // processor time of all threads
};

// threads x books round trips.
Timing run(int threads, int books, int rows) {
    std::atomic<bool> failed{false};
    const double cpu0 = processorSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                for (int b = 0; b < books; ++b)
                    if (!roundTrip((b + t) % 2 ? createXlsxBook : createXlsBook, rows)) failed = true;
            });
    }
    Timing timing;
    timing.seconds = failed ? -1 : std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    timing.processor = processorSeconds() - cpu0;
    return timing;
}

// Seconds for threads that each do the same fixed run of arithmetic, in
// registers only: the best of three.
double arithmeticSeconds(int threads) {
    double best = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::atomic<double> sink{0};
        const auto t0 = std::chrono::steady_clock::now();
        {
            std::vector<std::jthread> workers;
            for (int t = 0; t < threads; ++t)
                workers.emplace_back([&] {
                    double x = 0;
                    for (long i = 0; i < 50'000'000; ++i) x += double(i) * 1e-9;
                    sink = x;
                });
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (best < 0 || seconds < best) best = seconds;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int books = argc > 1 ? std::atoi(argv[1]) : 40;
    const int rows = argc > 2 ? std::atoi(argv[2]) : 5000;
    std::printf("each thread: %d books of %d x %d cells written, saved, loaded and read (.xls and .xlsx in turn)\n",
                books, rows, cols);
    std::printf("%8s %10s %12s %9s %14s %10s\n", "threads", "seconds", "books/s", "speed-up", "cpu ms/book",
                "machine");
    double single = 0;
    const double arithmeticSingle = arithmeticSeconds(1);
    for (int threads : {1, 2, 4, 8}) {
        Timing best;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const Timing timing = run(threads, books, rows);
            if (timing.seconds < 0) {
                std::printf("%8d failed\n", threads);
                return 1;
            }
            if (best.seconds < 0 || timing.seconds < best.seconds) best = timing;
        }
        const double throughput = threads * books / best.seconds;
        if (threads == 1) single = throughput;
        std::printf("%8d %10.3f %12.2f %8.2fx %14.1f %9.2fx\n", threads, best.seconds, throughput, throughput / single,
                    1000 * best.processor / (threads * books), threads * arithmeticSingle / arithmeticSeconds(threads));
    }
    return 0;
}
