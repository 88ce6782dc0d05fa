// The books the function tests run in: the binary engine and both Open XML
// flavours.
#pragma once

#include "engine/tabulix.h"
#include "engine/xlsx/XMLBookImplT.h"

namespace ledgerline::test {

struct FunctionEngine {
    const char* name;
    tabulix::IBook* (*make)();
    bool openXml;
};

inline const FunctionEngine kFunctionEngines[] = {
    {"binary", tabulix::createXlsBook, false},
    {"Open XML transitional", tabulix::createXlsxBook, true},
    {"Open XML strict",
     [] { return static_cast<tabulix::IBook*>(new tabulix::XMLBookImplT<char16_t, tabulix::excelStrict_tag>()); }, true},
};

}  // namespace ledgerline::test
