// Throughput of the compound file: a 50 MB workbook stream of small BIFF
// records written through Xls into a file and read back record by record,
// beside plain write(2)/read(2) of the same bytes in 1 MiB blocks.
//   xls_container_bench [folder for the scratch files] [megabytes]
#include "engine/xls/Xls.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace tabulix;
namespace fs = std::filesystem;

namespace {

// NUMBER-like records: id, size 14, row, column, xf, an 8-byte value.
std::vector<uint8_t> makeStream(size_t bytes) {
    std::vector<uint8_t> s;
    s.reserve(bytes);
    // Only whole 18-byte records are appended: for the default 50 MB, 50,000,000 / 18 gives
    // 2,777,777 records or 49,999,986 bytes, and the 14 bytes left over are dropped.
    for (uint32_t i = 0; s.size() + 18 <= bytes; ++i) {
        // The row bytes come from i and wrap every 65,536 records, the column is i % 7 and the
        // value bytes are i * 31 + k cut to 8 bits.
        uint8_t r[18] = {0x03, 0x02, 14, 0, uint8_t(i), uint8_t(i >> 8), uint8_t(i % 7), 0, 15, 0};
        for (int k = 0; k < 8; ++k) r[10 + k] = uint8_t(i * 31 + k);
        s.insert(s.end(), r, r + 18);
    }
    return s;
}

double best(int rounds, const std::function<void()>& f) {
    // Starts far above any real time so the first round always replaces it; with zero rounds this
    // value itself is returned.
    double fastest = 1e30;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return fastest;
}

void report(const char* what, size_t bytes, double seconds) {
    std::printf("%-46s %8.1f MB/s  (%.3f s)\n", what, double(bytes) / 1e6 / seconds, seconds);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    size_t megabytes = argc > 2 ? size_t(std::atoi(argv[2])) : 50;
    const std::vector<uint8_t> stream = makeStream(megabytes * 1000 * 1000);
    const fs::path cfbPath = dir / "ledgerline-bench.xls", plainPath = dir / "ledgerline-bench.bin";
    const int rounds = 3;
    std::printf("workbook stream: %zu bytes of 18-byte records\n", stream.size());

    // Writing: record by record through the compound file (temporary file and rename).
    double t = best(rounds, [&] {
        FileSink sink(cfbPath.string());
        Xls xls;
        xls.reset(true);
        xls.attach(sink);
        xls.writeEmptySector();
        // Each record's own 4-byte header is skipped and rewritten through writeRecordHeader, so
        // the 14 payload bytes from at + 4 follow it and the file carries the same byte count as
        // the stream.
        for (size_t at = 0; at < stream.size(); at += 18) {
            xls.writeRecordHeader(0x0203, 14);
            xls.write(stream.data() + at + 4, 14);
        }
        xls.close();
        sink.commit();
    });
    report("write: records through the compound file", stream.size(), t);

    t = best(rounds, [&] {
        FileSink sink(cfbPath.string());
        Xls xls;
        xls.reset(true);
        xls.attach(sink);
        xls.writeEmptySector();
        // The whole stream goes in 1 MiB pieces, the last one shorter: for 49,999,986 bytes that
        // is 47 full blocks and one of 716,914 bytes.
        for (size_t at = 0; at < stream.size(); at += size_t(1) << 20)
            xls.write(stream.data() + at, std::min(stream.size() - at, size_t(1) << 20));
        xls.close();
        sink.commit();
    });
    report("write: 1 MiB blocks through the compound file", stream.size(), t);

    t = best(rounds, [&] {
        int fd = ::open(plainPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (size_t at = 0; at < stream.size(); at += size_t(1) << 20) {
            size_t n = std::min(stream.size() - at, size_t(1) << 20);
            // A short write aborts the run rather than timing fewer bytes; fsync after the loop
            // makes the time include flushing the file to the device.
            if (::write(fd, stream.data() + at, n) != ssize_t(n)) std::abort();
        }
        ::fsync(fd);
        ::close(fd);
    });
    report("write: plain write(2), 1 MiB blocks, fsync", stream.size(), t);

    // Reading: the file mapped, the workbook stream read record by record.
    size_t records = 0;
    t = best(rounds, [&] {
        InputSource source = InputSource::fromFile(cfbPath.string());
        Xls xls;
        xls.attach(source);
        // Both read passes attach the mapped file and then call getFileSize and readHeader in this
        // order before the first read of the stream.
        xls.getFileSize();
        uint64_t count = 0;
        xls.readHeader(count);
        uint8_t data[8224];
        // Reset each round, so after best returns it holds the count of the last round alone,
        // 2,777,777 for the default size.
        records = 0;
        while (!xls.eof()) {
            uint16_t id, size;
            // The loop ends at end of stream, on a header that could not be read whole, or on a
            // record id of 0.
            if (xls.readRaw16(id) != 2 || xls.readRaw16(size) != 2 || id == 0) break;
            xls.readRaw(data, size);
            ++records;
        }
    });
    report("read: records through the compound file", stream.size(), t);

    t = best(rounds, [&] {
        InputSource source = InputSource::fromFile(cfbPath.string());
        Xls xls;
        xls.attach(source);
        xls.getFileSize();
        uint64_t count = 0;
        xls.readHeader(count);
        std::vector<uint8_t> block(size_t(1) << 20);
        size_t total = 0;
        for (uint64_t n; (n = xls.readRaw(block.data(), block.size())) > 0;) total += n;
        // Aborts unless the compound file gives back exactly the bytes written, so a short read
        // cannot pass as a fast one.
        if (total != stream.size()) std::abort();
    });
    report("read: 1 MiB blocks through the compound file", stream.size(), t);

    t = best(rounds, [&] {
        int fd = ::open(plainPath.c_str(), O_RDONLY);
        std::vector<uint8_t> block(size_t(1) << 20);
        size_t total = 0;
        for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) total += size_t(n);
        ::close(fd);
        if (total != stream.size()) std::abort();
    });
    report("read: plain read(2), 1 MiB blocks", stream.size(), t);

    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in KiB, so dividing by 1024 gives MiB; it is the peak of this whole
    // process over every pass.
    std::printf("records read: %zu; peak RSS %.1f MB (the 50 MB source stream included)\n", records,
                double(usage.ru_maxrss) / 1024);
    fs::remove(cfbPath);
    fs::remove(plainPath);
}
