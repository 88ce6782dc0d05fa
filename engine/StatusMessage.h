// The status-message convention of the engine's interface: no exception leaves
// an interface operation. Its body runs guarded; the book's message reads "ok"
// (or a warning the body put there) on success, the exception's text on failure
// ("general failure" for anything that is not a standard exception), and the
// operation returns its neutral result. One line per operation:
//
//     bool BookImpl::save(const char16_t* file) {
//         return guarded(_message, [&] { ...; return true; });     // false on failure
//     }
//     int BookImpl::sheetType(int index) {
//         return guarded(_message, 2, [&] { ... });                 // named neutral result
//     }
//
// Sheets, formats and fonts pass their book's message. "ok" is recorded before
// the body runs, so a body that had to change its input records its
// "warning: ..." text and it stands. Nothing the body did is rolled back.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

namespace tabulix {

// Records the text of the exception being handled (call only inside a catch).
void recordCurrentException(std::string& message) noexcept;

// Sets the message, falling back to "bad allocation" if the text cannot be stored.
void recordMessage(std::string& message, const char* text) noexcept;
// Sets the message to "ok"; most operations find it there already.
inline void recordOk(std::string& message) noexcept {
    if (message.size() != 2 || message[0] != 'o' || message[1] != 'k')
        recordMessage(message, "ok");
}

// Runs body; on failure records the text and returns neutral.
template <class Body, class Result = std::invoke_result_t<Body&>>
    requires(!std::is_void_v<Result>)
Result guarded(std::string& message, std::type_identity_t<Result> neutral, Body&& body) noexcept(
    std::is_nothrow_copy_constructible_v<Result>) {
    try {
        recordOk(message);
        return body();
    } catch (...) {
        recordCurrentException(message);
    }
    return neutral;
}

// Runs body; on failure records the text and returns the value-initialised result
// (false, 0, 0.0 or null), or nothing for a body without a result.
template <class Body, class Result = std::invoke_result_t<Body&>>
Result guarded(std::string& message, Body&& body) noexcept {
    if constexpr (std::is_void_v<Result>) {
        try {
            recordOk(message);
            body();
        } catch (...) {
            recordCurrentException(message);
        }
    } else {
        return guarded(message, Result{}, std::forward<Body>(body));
    }
}

// Runs an operation that leaves the message as it was on success; a failure
// records its text and gives the neutral result.
template <class R, class Body>
R quietly(std::string& message, R neutral, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        recordCurrentException(message);
    }
    return neutral;
}

}  // namespace tabulix
