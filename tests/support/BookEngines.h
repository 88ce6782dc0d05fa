// BookEngines: the books a test runs alike, the binary engine and both Open
// XML flavours, each with a name for failure messages.
#pragma once

#include "engine/tabulix.h"
#include "engine/xlsx/XMLBookImplT.h"

namespace ledgerline::test {

struct BookEngine {
    const char* name;
    tabulix::IBook* (*make)();
    bool openXml;
};

inline const BookEngine kBookEngines[] = {
    {"binary", tabulix::createXlsBook, false},
    {"Open XML transitional", tabulix::createXlsxBook, true},
    {"Open XML strict",
     [] { return static_cast<tabulix::IBook*>(new tabulix::XMLBookImplT<char16_t, tabulix::excelStrict_tag>()); }, true},
};

}  // namespace ledgerline::test
