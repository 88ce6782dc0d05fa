// The component classes under any sequence of Omnis calls: bytes become
// instances, method calls with typed parameters (texts, extreme numbers,
// dates, binaries, lists, objects of any class), property reads and writes,
// copies, destructs, $error handlers that destruct or reload, and lists of
// random shape through $populateWithList and $extractList. Nothing
// crashes, no host handle is misused and no host value or list is left alive.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/hostsim/HostSim.h"

using ledgerline::hostsim::HostSim;

namespace {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}
    bool empty() const { return _at >= _size; }
    std::uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    template <class T>
    T raw() {
        T value{};
        std::uint8_t buffer[sizeof(T)] = {};
        for (auto& b : buffer) b = byte();
        std::memcpy(&value, buffer, sizeof(T));
        return value;
    }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _at = 0;
};

struct ClassIds {
    std::uint32_t classId;
    std::uint32_t firstMethod, methodCount;
    std::uint32_t firstProperty, propertyCount;
};

constexpr ClassIds kClasses[] = {
    {1002, 2000, 19, 2500, 8}, {1003, 3000, 25, 3500, 24}, {1004, 4000, 6, 4100, 11},
    {1005, 6000, 1, 6100, 8},  {1006, 5000, 3, 5100, 23},
};

const ClassIds& idsOf(std::uint32_t classId) {
    for (const auto& ids : kClasses)
        if (ids.classId == classId) return ids;
    return kClasses[0];
}

class Script {
public:
    explicit Script(Bytes& in) : _in(in) { _instances.push_back(_sim.newInstance(1002, 1)); }

    void run() {
        for (int step = 0; step < 200 && !_in.empty(); ++step) {
            switch (_in.byte() % 9) {
            case 0: _instances.push_back(_sim.newInstance(kClasses[_in.byte() % 5].classId, 1)); break;
            case 1:
            case 2: callMethod(); break;
            case 3: getProperty(); break;
            case 4: setProperty(); break;
            case 5: _sim.destruct(pick(), _in.byte() % 3); break;
            case 6: {
                omnis::InstanceRec* from = pick();
                _sim.copyObject(from->classId, 1, from, pick());
                break;
            }
            case 7: installHandler(); break;
            default: listsThroughBook(); break;
            }
        }
    }

    void check() {
        if (_sim.misuse().empty()) return;
        std::fprintf(stderr, "host misuse: %s\n", _sim.misuse().front().c_str());
        __builtin_trap();
    }
    void finish() {
        for (auto* instance : _instances)
            if (instance->alive) _sim.destruct(instance);
        if (_sim.liveComponentValues() != 0 || _sim.liveListObjects() != 0) {
            std::fprintf(stderr, "left alive: %zu values, %zu lists\n", _sim.liveComponentValues(),
                         _sim.liveListObjects());
            __builtin_trap();
        }
        check();
    }

private:
    // Objects that results hold join the instances later steps use.
    void keep(omnis::ValueHandle result) {
        if (result && result->object && _instances.size() < 64) _instances.push_back(result->object);
    }

    omnis::InstanceRec* pick() { return _instances[_in.byte() % _instances.size()]; }

    omnis::ValueHandle value() {
        switch (_in.byte() % 12) {
        case 0: return _sim.makeInt(_in.raw<std::int32_t>());
        case 1: return _sim.makeInt(static_cast<std::int32_t>(_in.byte() % 8) - 1);
        case 2: return _sim.makeNumber(_in.raw<double>());
        case 3: {
            const double extremes[] = {NAN, INFINITY, -INFINITY, 2147483648.0, -2147483649.0, 1e300, 0.5, -0.0};
            return _sim.makeNumber(extremes[_in.byte() % 8]);
        }
        case 4: return _sim.makeBool(_in.byte() & 1);
        case 5: {
            static const std::u32string alphabet =
                U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,-=:$()!\u00e9\U0001F600";
            std::u32string text;
            for (int n = _in.byte() % 24; n > 0; --n) text += alphabet[_in.byte() % alphabet.size()];
            return _sim.makeChars(text);
        }
        case 6: return _sim.makeConstant(static_cast<std::int32_t>(_in.byte()) - 2);
        case 7: {
            omnis::HostDate date;
            date.year = _in.raw<std::int16_t>();
            date.month = _in.byte();
            date.day = _in.byte();
            date.hour = _in.byte();
            date.minute = _in.byte();
            date.second = _in.byte();
            date.hundredths = _in.byte();
            const std::uint8_t flags = _in.byte();
            date.dateValid = flags & 1;
            date.timeValid = (flags >> 1) & 1;
            date.secondsValid = (flags >> 2) & 1;
            date.hundredthsValid = (flags >> 3) & 1;
            return _sim.makeDate(date, _in.byte() % 8);
        }
        case 8: {
            std::vector<std::uint8_t> bytes(_in.byte() % 64);
            for (auto& b : bytes) b = _in.byte();
            return _sim.makeBinary(bytes);
        }
        case 9: return randomList(_in.byte() & 1);
        case 10: return _sim.makeObject(pick(), _in.byte() & 1);
        default: return _sim.makeEmpty();
        }
    }

    // A list (or row) of random shape: typed, named columns and cells of any
    // kind, lists inside lists included (nested one level).
    omnis::ValueHandle randomList(bool asRow) {
        omnis::ValueHandle list = _sim.makeList(asRow);
        if (_depth > 1) return list;
        ++_depth;
        const int columns = _in.byte() % 7;
        for (int c = 0; c < columns; ++c) {
            const int types[] = {omnis::TypeCharacter, omnis::TypeInteger, omnis::TypeNumber, omnis::TypeBoolean,
                                 omnis::TypeDate,      omnis::TypeList,    omnis::TypeObject};
            std::u32string name;
            for (int n = _in.byte() % 4; n > 0; --n) name += static_cast<char32_t>(U'a' + _in.byte() % 3);
            list->list->columns.push_back({types[_in.byte() % 7], _in.byte() % 7, _in.byte(), name});
        }
        const int rows = asRow ? 1 : _in.byte() % 24;
        for (int r = 0; r < rows; ++r) {
            std::vector<omnis::ValueRec*> cells;
            for (int c = _in.byte() % 9; c > 0; --c) cells.push_back(value());
            list->list->rows.push_back(std::move(cells));
        }
        --_depth;
        return list;
    }

    // $populateWithList with a random list, header style and header and
    // format rows, then $extractList with a random style and definition.
    void listsThroughBook() {
        omnis::InstanceRec* target = pick();
        std::vector<omnis::ValueHandle> params = {randomList(false), _sim.makeInt(_in.byte() % 6 - 1)};
        if (_in.byte() & 1) params.push_back(randomList(true));
        if (_in.byte() & 1) params.push_back(randomList(true));
        _sim.callMethod(target, 2016, params);
        _sim.callMethod(target, 2017, {_sim.makeInt(_in.byte() % 8 - 1), randomList(false)});
        check();
    }

    void callMethod() {
        omnis::InstanceRec* target = pick();
        const ClassIds& ids = idsOf(target->classId);
        std::uint32_t method = ids.firstMethod + _in.byte() % (ids.methodCount + 1);
        // No file paths: loads and saves go through memory.
        if (method == 2001 || method == 2002 || method == 2014) method = 2003;
        std::vector<omnis::ValueHandle> params;
        for (int n = _in.byte() % 7; n > 0; --n) params.push_back(value());
        keep(_sim.callMethod(target, method, params).result);
        check();
    }

    void getProperty() {
        omnis::InstanceRec* target = pick();
        const ClassIds& ids = idsOf(target->classId);
        keep(_sim.getProperty(target, ids.firstProperty + _in.byte() % (ids.propertyCount + 1)).result);
        check();
    }

    void setProperty() {
        omnis::InstanceRec* target = pick();
        const ClassIds& ids = idsOf(target->classId);
        const std::uint32_t property = ids.firstProperty + _in.byte() % (ids.propertyCount + 1);
        _sim.setProperty(target, property, value());
        check();
    }

    // $error handlers of an instance: destruct another instance or itself,
    // or load into a Workbook (which replaces its book mid-call).
    void installHandler() {
        omnis::InstanceRec* owner = pick();
        omnis::InstanceRec* victim = pick();
        const std::uint8_t kind = _in.byte() % 3;
        _sim.onMethod(owner->key, "$error", [this, owner, victim, kind](const ledgerline::hostsim::MethodCallRecord&) {
            if (kind == 0 && victim->alive) _sim.destruct(victim);
            if (kind == 1 && owner->alive) _sim.destruct(owner);
            if (kind == 2 && victim->alive && victim->classId == 1002)
                _sim.callMethod(victim, 2003, {_sim.makeBinary({0xD0, 0xCF, 0x11, 0xE0})});
            return 0;
        });
    }

    Bytes& _in;
    HostSim _sim;
    std::vector<omnis::InstanceRec*> _instances;
    int _depth = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    Script script(in);
    script.run();
    script.finish();
    return 0;
}
