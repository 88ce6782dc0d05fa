// Adds 200 pictures of 100 KB to a drawing group (digest and copy), writes
// the MSODRAWINGGROUP record with its CONTINUE records into a compound file
// and reads it back, printing the throughput of each step and the peak
// resident memory.
#include "engine/xls/Xls.h"
#include "engine/xls/officeart/MsoDrawingGroup.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace tabulix;

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
    constexpr int pictures = 200;
    constexpr size_t pictureSize = 100 * 1024;
    std::vector<uint8_t> image(pictureSize);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(signature, signature + 8, image.begin());
    const double megabytes = double(pictures) * pictureSize / (1024.0 * 1024.0);

    MsoDrawingGroup group;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < pictures; ++i) {
        image[8] = uint8_t(i);  // each picture its own digest
        group.addPicture(image.data(), image.size());
    }
    std::printf("add:   %7.1f MB/s (%d pictures, %.1f MB)\n", megabytes / seconds(start), pictures, megabytes);

    Xls writer;
    MemorySink sink;
    writer.reset(true);
    writer.attach(sink);
    writer.writeEmptySector();
    start = std::chrono::steady_clock::now();
    group.write(writer);
    const double writeTime = seconds(start);
    writer.close();
    std::string file = sink.take();
    std::printf("write: %7.1f MB/s\n", megabytes / writeTime);

    InputSource source = InputSource::fromMemory(file.data(), file.size());
    Xls reader;
    reader.attach(source);
    reader.getFileSize();
    uint64_t count = 0;
    reader.readHeader(count);
    start = std::chrono::steady_clock::now();
    uint16_t id = 0, size = 0;
    reader.readRaw16(id);
    reader.readRaw16(size);
    MsoDrawingGroup back;
    back.read(reader, size);
    std::printf("read:  %7.1f MB/s (%d pictures)\n", megabytes / seconds(start), back.pictureCount());

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    return back.pictureCount() == pictures ? 0 : 1;
}
