// Reading and writing of the future-record continuations.
#include "engine/xls/records/ContinueFrt.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

namespace tabulix {

// expectRecord checks the id and yields the data size. The header read is charged to remaining,
// and whatever is left becomes data. The total must equal size, and the result adds 4 for the
// record header.
template <class Header>
uint64_t ContinueFrtRecord<Header>::read(Xls& xls) {
    const uint16_t size = expectRecord(xls, _id, _name);
    if (size < Header::size) throwSizeIncorrect(_name);
    uint16_t remaining = size;
    uint64_t n = header.read(xls, remaining);
    data.clear();
    n += appendCont(xls, data, remaining, remaining);
    if (n != size) throwSizeIncorrect(_name);
    return 4 + n;
}

template <class Header>
uint64_t ContinueFrtRecord<Header>::write(Xls& xls) const {
    // The data size is the header size plus the kept bytes, written back in the order they were
    // read.
    uint64_t n = xls.writeRecordHeader(_id, recordSize(Header::size + data.size(), _name));
    n += header.write(xls);
    return n + xls.write(data.data(), data.size());
}

// These explicit instantiations match the extern template declarations, so the members are
// compiled only here.
template class ContinueFrtRecord<FrtRefHeader>;
template class ContinueFrtRecord<FrtHeaderOld>;

}  // namespace tabulix
