// A 65,535 x 10 list of texts, integers, numbers, booleans and dates through
// Workbook.$populateWithList and $extractList in the host simulator, for an
// .xls and an .xlsx book, beside the engine writing and reading the same
// cells directly, and the book through $saveRaw and $loadRaw. Prints the
// times and the host's share of them.
//   host_list_bench [rows]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/tabulix.h"
#include "host/HostValue.h"
#include "tests/hostsim/HostSim.h"

using ledgerline::hostsim::HostSim;

namespace {

// Every list, sheet and loop below uses this width, so the five kinds of cell repeat twice across
// a row.
constexpr int Columns = 10;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Host rows and columns are 1-based. engineAlone passes row + 1 and col + 1 so the same texts land
// at 0-based sheet cells: sheet cell (0,0) gets "row 1 col 1".
std::string textOf(int row, int col) { return "row " + std::to_string(row) + " col " + std::to_string(col); }

// col % 5 picks the kind. Since main passes 1-based columns, columns 1 and 6 are integers, 4 and 9
// dates, and 5 and 10 texts. For row 31 the date is 2001, month 8, day 4.
omnis::ValueHandle makeCell(HostSim& sim, int row, int col) {
    switch (col % 5) {
    case 0: return sim.makeText(textOf(row, col));
    case 1: return sim.makeInt(row);
    case 2: return sim.makeNumber(row * 0.37 + col);
    case 3: return sim.makeBool(row % 2 == 0);
    default: {
        omnis::HostDate date;
        date.year = 2000 + row % 30;
        date.month = 1 + row % 12;
        date.day = 1 + row % 28;
        date.dateValid = 1;
        return sim.makeDate(date, 1);
    }
    }
}

// The engine alone: the same cells written and read through the sheet.
void engineAlone(bool xlsx, int rows, double& write, double& read) {
    // The book is filled and read in memory only and is never saved, so write and read time the
    // cell calls alone.
    tabulix::IBook* book = xlsx ? tabulix::createXlsxBook() : tabulix::createXlsBook();
    tabulix::ISheet* sheet = book->addSheet(u"Sheet1", nullptr);
    tabulix::IFormat* dateFormat = book->addFormat(nullptr);
    // Every date cell is written as a packed number with this one format. The read loop asks
    // isDate first and adds only the year of such cells.
    dateFormat->setNumFormat(tabulix::NumFormatDate);
    auto start = std::chrono::steady_clock::now();
    // The cells are written column by column, the order hostTraffic reads the host list in.
    for (int col = 0; col < Columns; ++col) {
        for (int row = 0; row < rows; ++row) {
            switch (col % 5) {
            case 0: {
                const std::string text = textOf(row + 1, col + 1);
                // Widening each char to char16_t is enough because textOf yields only ASCII.
                sheet->writeString(row, col, std::u16string(text.begin(), text.end()).c_str(), nullptr,
                                   tabulix::TypeString);
                break;
            }
            case 1: sheet->writeNumber(row, col, row + 1, nullptr); break;
            case 2: sheet->writeNumber(row, col, (row + 1) * 0.37 + col + 1, nullptr); break;
            case 3: sheet->writeBool(row, col, (row + 1) % 2 == 0, nullptr, tabulix::TypeErrorNone); break;
            default:
                sheet->writeNumber(row, col, book->datePack(2000 + (row + 1) % 30, 1 + (row + 1) % 12, 1 + (row + 1) % 28, 0, 0, 0, 0),
                                   dateFormat);
                break;
            }
        }
    }
    write = secondsSince(start);
    start = std::chrono::steady_clock::now();
    double sum = 0;
    // Reading goes row by row, unlike the column-major write.
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < Columns; ++col) {
            if (sheet->isDate(row, col)) {
                int y, m, d, h, mi, s, ms;
                book->dateUnpack(sheet->readNumber(row, col, nullptr), &y, &m, &d, &h, &mi, &s, &ms);
                sum += y;
                continue;
            }
            switch (sheet->cellType(row, col)) {
            case tabulix::TypeNumber: sum += sheet->readNumber(row, col, nullptr); break;
            case tabulix::TypeString: sum += std::char_traits<char16_t>::length(sheet->readString(row, col, nullptr)); break;
            case tabulix::TypeBoolean: sum += sheet->readBool(row, col, nullptr); break;
            default: break;
            }
        }
    }
    read = secondsSince(start);
    // sum gives the reads a visible effect. Zero means no cell yielded a value.
    if (sum == 0) std::printf("(nothing read)\n");
    book->release();
}

// The simulated host's own part: every cell of the list read once, and a list
// of the same shape filled cell by cell, with nothing written or read in a book.
void hostTraffic(HostSim& sim, omnis::ValueHandle list, int rows, double& reads, double& fills) {
    using namespace ledgerline::host;
    auto frame = sim.frame();
    auto start = std::chrono::steady_clock::now();
    {
        // Every cell of the source list is read once, column by column with 1-based indices, into
        // one reused HostValue.
        HostList input(list->list);
        HostValue value;
        for (int col = 1; col <= Columns; ++col)
            for (int row = 1; row <= rows; ++row) input.readCell(row, col, value);
    }
    reads = secondsSince(start);
    start = std::chrono::steady_clock::now();
    {
        HostList output;
        // All columns are character-typed, yet each cell gets an integer. Only adding rows and
        // setting values is timed.
        for (int col = 1; col <= Columns; ++col) output.addColumn({omnis::TypeCharacter, 0, 0}, "c");
        for (int row = 1; row <= rows; ++row) {
            output.addRow();
            for (int col = 1; col <= Columns; ++col) {
                HostValue cell(output.cell(row, col, true));
                cell.setInt(row);
            }
        }
    }
    fills = secondsSince(start);
}

// The list into and out of a book of the file type (10 .xls, 11 .xlsx), and
// the book through its bytes; false when the list does not come back whole.
bool run(HostSim& sim, omnis::ValueHandle list, int rows, std::int32_t fileType) {
    // Only 11 selects .xlsx. Any other value runs as .xls.
    const bool xlsx = fileType == 11;
    omnis::InstanceRec* book = sim.newInstance(1002, 1);
    // Both instances get this call with the file type before any other call.
    sim.callMethod(book, 2000, {sim.makeInt(fileType)});
    auto start = std::chrono::steady_clock::now();
    sim.callMethod(book, 2016, {list});
    const double populate = secondsSince(start);
    start = std::chrono::steady_clock::now();
    // The row count of the extracted list is the only check. Cell values are not compared with the
    // source.
    auto extracted = sim.callMethod(book, 2017, {sim.makeInt(0)});
    const double extract = secondsSince(start);
    if (HostSim::rowCount(extracted.result) != static_cast<std::size_t>(rows)) {
        std::printf("extracted %zu rows, not %d\n", HostSim::rowCount(extracted.result), rows);
        return false;
    }
    start = std::chrono::steady_clock::now();
    // An empty binary is passed first. After the call, saved.params[1] holds the bytes that the
    // second instance loads and whose size is printed.
    auto saved = sim.callMethod(book, 2004, {sim.makeBinary({}), sim.makeInt(0)});
    const double saveRaw = secondsSince(start);
    omnis::InstanceRec* loaded = sim.newInstance(1002, 1);
    sim.callMethod(loaded, 2000, {sim.makeInt(fileType)});
    start = std::chrono::steady_clock::now();
    sim.callMethod(loaded, 2003, {saved.params[1]});
    const double loadRaw = secondsSince(start);
    const std::size_t bytes = saved.params[1]->bytes.size();
    // Both instances are gone before the engine-only and host-only timings, which build their own
    // book and lists.
    sim.destruct(loaded);
    sim.destruct(book);

    double write = 0, read = 0, hostReads = 0, hostFills = 0;
    engineAlone(xlsx, rows, write, read);
    hostTraffic(sim, list, rows, hostReads, hostFills);
    std::printf("%s: %d x %d mixed cells (text, integer, number, boolean, date)\n", xlsx ? ".xlsx" : ".xls", rows,
                Columns);
    // The component share is what is left after subtracting two parts timed in separate runs, so
    // it can come out negative.
    std::printf("  $populateWithList %.3f s = engine writes %.3f s + simulated host's list reads %.3f s + component %.3f s\n",
                populate, write, hostReads, populate - write - hostReads);
    std::printf("  $extractList      %.3f s = engine reads  %.3f s + simulated host's list fills %.3f s + component %.3f s\n",
                extract, read, hostFills, extract - read - hostFills);
    std::printf("  $saveRaw          %.3f s (%zu bytes), $loadRaw %.3f s\n", saveRaw, bytes, loadRaw);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric argument gives 0 rows.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 65535;
    HostSim sim;
    omnis::ValueHandle list = sim.makeList();
    // All columns are character-typed and the rows start empty. Cells are then appended in column
    // order, so each row vector ends with ten values.
    for (int col = 1; col <= Columns; ++col) list->list->columns.push_back({omnis::TypeCharacter, 0, 0, U"c"});
    list->list->rows.resize(rows);
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= Columns; ++col) list->list->rows[row - 1].push_back(makeCell(sim, row, col));
    // .xls runs first. The program exits with 1 at the first file type whose list comes back
    // short.
    for (std::int32_t fileType : {10, 11})
        if (!run(sim, list, rows, fileType)) return 1;
    return 0;
}
