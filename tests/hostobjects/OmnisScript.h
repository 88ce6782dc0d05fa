// A test fixture that plays Omnis code against the component: a Workbook
// instance, method calls and property reads and writes in one line each, the
// objects results hold, and the $error reports the component made. Every test
// ends with no host value or list of the component's left alive and no misuse
// of host handles.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/ClassTables.h"
#include "tests/hostsim/HostSim.h"

namespace ledgerline::host {

// A 1 x 1 PNG, for pictures.
inline const std::vector<std::uint8_t> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
    0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xc9,
    0xfe, 0x92, 0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// One $error call: code, long text and method name.
struct ErrorReport {
    std::int32_t code = 0;
    std::string longText;
    std::string method;
    omnis::HostKey instance = 0;
};

class OmnisScript : public ::testing::Test {
public:
    using Values = std::vector<omnis::ValueHandle>;

    void SetUp() override { book = sim.newInstance(ClassWorkbook, 1); }
    void TearDown() override {
        for (auto* instance : made)
            if (instance->alive) sim.destruct(instance);
        if (book->alive) sim.destruct(book);
        EXPECT_EQ(sim.liveComponentValues(), 0u);
        EXPECT_EQ(sim.liveListObjects(), 0u);
        for (const auto& what : sim.misuse()) ADD_FAILURE() << what;
    }

    hostsim::CallResult call(omnis::InstanceRec* on, std::uint32_t method, const Values& params = {}) {
        return sim.callMethod(on, method, params);
    }
    omnis::ValueHandle get(omnis::InstanceRec* on, std::uint32_t property) {
        return sim.getProperty(on, property).result;
    }
    omnis::MsgResult set(omnis::InstanceRec* on, std::uint32_t property, omnis::ValueHandle value) {
        return sim.setProperty(on, property, value).answer;
    }
    // The instance an object result holds (kept for destruction at the end).
    omnis::InstanceRec* objectOf(const hostsim::CallResult& result) { return objectOf(result.result); }
    omnis::InstanceRec* objectOf(omnis::ValueHandle value) {
        if (!value || !value->object) return nullptr;
        made.push_back(value->object);
        return value->object;
    }

    omnis::ValueHandle i(std::int32_t v) { return sim.makeInt(v); }
    omnis::ValueHandle n(double v) { return sim.makeNumber(v); }
    omnis::ValueHandle t(const std::string& v) { return sim.makeText(v); }
    omnis::ValueHandle b(bool v) { return sim.makeBool(v); }
    omnis::ValueHandle k(std::int32_t v) { return sim.makeConstant(v); }
    omnis::ValueHandle obj(omnis::InstanceRec* instance, bool asReference = false) {
        return sim.makeObject(instance, asReference);
    }
    omnis::ValueHandle date(int year, int month, int day) {
        omnis::HostDate d;
        d.year = static_cast<std::int16_t>(year);
        d.month = static_cast<std::uint8_t>(month);
        d.day = static_cast<std::uint8_t>(day);
        d.dateValid = 1;
        return sim.makeDate(d, 1);
    }
    omnis::ValueHandle time(int hour, int minute, int second = -1) {
        omnis::HostDate d;
        d.hour = static_cast<std::uint8_t>(hour);
        d.minute = static_cast<std::uint8_t>(minute);
        d.timeValid = 1;
        if (second >= 0) {
            d.second = static_cast<std::uint8_t>(second);
            d.secondsValid = 1;
        }
        return sim.makeDate(d, 6);
    }

    // Lists: a column definition, and a cell value put in place (rows and
    // cells grow as needed).
    void defineColumn(omnis::ValueHandle list, const std::string& name, int type = omnis::TypeCharacter,
                      int subtype = 0, int length = 0) {
        list->list->columns.push_back({type, subtype, length, hostsim::toU32(name)});
    }
    void putCell(omnis::ValueHandle list, std::size_t row, std::size_t column, omnis::ValueHandle value) {
        auto& rows = list->list->rows;
        if (rows.size() < row) rows.resize(row);
        auto& cells = rows[row - 1];
        while (cells.size() < column) cells.push_back(sim.makeEmpty());
        cells[column - 1] = value;
    }
    omnis::ValueHandle dateTime(int year, int month, int day, int hour, int minute, int second) {
        omnis::HostDate d;
        d.year = static_cast<std::int16_t>(year);
        d.month = static_cast<std::uint8_t>(month);
        d.day = static_cast<std::uint8_t>(day);
        d.hour = static_cast<std::uint8_t>(hour);
        d.minute = static_cast<std::uint8_t>(minute);
        d.second = static_cast<std::uint8_t>(second);
        d.dateValid = d.timeValid = d.secondsValid = 1;
        return sim.makeDate(d, 4);
    }
    std::string columnName(omnis::ValueHandle list, std::size_t column) {
        const auto& columns = list->list->columns;
        return column >= 1 && column <= columns.size() ? hostsim::toUtf8(columns[column - 1].name) : std::string();
    }

    // A new sheet of the fixture's book.
    omnis::InstanceRec* addSheet(const std::string& name = "Data") {
        return objectOf(call(book, 2005, {t(name)}));
    }
    omnis::InstanceRec* cellAt(omnis::InstanceRec* sheet, std::int32_t row, omnis::ValueHandle column) {
        return objectOf(call(sheet, 3000, {i(row), column}));
    }
    omnis::InstanceRec* addFormat() { return objectOf(call(book, 2008)); }
    omnis::InstanceRec* addFont() { return objectOf(call(book, 2009)); }

    std::string errorMessage() { return hostsim::HostSim::text(get(book, 2500)); }

    // While the sheet does not support an operation yet, its text stands in
    // the book's message; once it does, tests check the operation's answer.
    bool notSupportedYet(OmnisScript& script) {
        const std::string message = script.errorMessage();
        const std::string tail = "not supported yet";
        return message.size() > tail.size() && message.compare(message.size() - tail.size(), tail.size(), tail) == 0;
    }

    // The $error reports since the last call of this function.
    std::vector<ErrorReport> errors() {
        std::vector<ErrorReport> reports;
        const auto& calls = sim.methodCalls();
        for (; seenCalls < calls.size(); ++seenCalls) {
            const auto& c = calls[seenCalls];
            if (c.name != "$error" || c.params.size() != 4) continue;
            reports.push_back({hostsim::HostSim::integer(c.params[0]), hostsim::HostSim::text(c.params[2]),
                               hostsim::HostSim::text(c.params[3]), c.instance});
        }
        return reports;
    }
    // The one report the last call made, or an empty one.
    ErrorReport lastError() {
        const auto reports = errors();
        return reports.empty() ? ErrorReport{} : reports.back();
    }

    hostsim::HostSim sim;
    omnis::InstanceRec* book = nullptr;
    std::vector<omnis::InstanceRec*> made;
    std::size_t seenCalls = 0;
};

}  // namespace ledgerline::host
