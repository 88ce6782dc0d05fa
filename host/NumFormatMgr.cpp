// The per-book cache of number-format cell formats.
#include "host/NumFormatMgr.h"

namespace ledgerline::host {

tabulix::IFormat* NumFormatMgr::formatFor(int numFormatId) {
    if (const auto it = _formats.find(numFormatId); it != _formats.end() && it->second) return it->second;
    tabulix::IFormat* format = _book ? _book->addFormat(nullptr) : nullptr;
    if (format) format->setNumFormat(numFormatId);
    _formats[numFormatId] = format;
    return format;
}

}  // namespace ledgerline::host
