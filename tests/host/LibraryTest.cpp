// The shared library Omnis loads: it exports NVObjWndProc and nothing else,
// and answers through the simulator's callback tables when loaded at run time.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <sstream>

#include "platform/omnis/OmnisInterface.h"
#include "tests/hostsim/HostSim.h"
#include "tests/support/TestSupport.h"

namespace {

using EntryFn = omnis::MsgResult (*)(omnis::WindowHandle, std::uint32_t, omnis::WParam, omnis::LParam,
                                     omnis::CallInfo*);

// Loads the built shared library with dlopen and calls its exported entry directly, with a
// simulator frame as the call block; Library closes the handle when it goes out of scope. The
// first test sends a fixed message, the name query and the release message through the entry, and
// checks that an internal C++ symbol cannot be found with dlsym. The second lists the dynamic
// symbols with nm and requires NVObjWndProc to be the only defined one. It skips when nm is not
// installed.
struct Library {
    void* handle = dlopen(LEDGERLINE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ~Library() {
        if (handle) dlclose(handle);
    }
};

TEST(ComponentLibrary, LoadsAndAnswers) {
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    const auto entry = reinterpret_cast<EntryFn>(dlsym(library.handle, "NVObjWndProc"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(dlsym(library.handle, "_ZN10ledgerline4host14objectRegistryEv"), nullptr);

    ledgerline::hostsim::HostSim sim;
    auto frame = sim.frame();
    EXPECT_EQ(entry(nullptr, omnis::MsgFixed2E0000, 0, 0, &frame.info), 196693);
    EXPECT_EQ(entry(nullptr, omnis::MsgLibraryName, 0, 0, &frame.info), 0);
    ASSERT_NE(frame.info.params, nullptr);
    EXPECT_EQ(ledgerline::hostsim::HostSim::text(frame.info.params->value), "Ledgerline");
    // The release message frees the name result. Afterwards the frame has no parameter node and no
    // component value is alive.
    EXPECT_EQ(entry(nullptr, omnis::MsgReleaseValues, 0, 0, &frame.info), 1);
    EXPECT_EQ(frame.info.params, nullptr);
    EXPECT_EQ(sim.liveComponentValues(), 0u);
}

TEST(ComponentLibrary, ExportsOnlyTheEntry) {
    if (!ledgerline::test::haveProgram("nm")) GTEST_SKIP() << "nm is not installed";
    const auto result = ledgerline::test::run({"nm", "-D", "--defined-only", LEDGERLINE_LIBRARY_PATH});
    ASSERT_EQ(result.status, 0) << result.output;
    std::istringstream lines(result.output);
    std::string address, type, name;
    int exported = 0;
    // Each line of nm output holds an address, a type letter and a name.
    while (lines >> address >> type >> name) {
        EXPECT_EQ(name, "NVObjWndProc") << type;
        ++exported;
    }
    EXPECT_EQ(exported, 1);
}

}  // namespace
