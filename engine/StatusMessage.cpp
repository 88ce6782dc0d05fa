// The status-message convention: turning the exception in flight into the text
// that the book's message records.
#include "engine/StatusMessage.h"

#include "engine/LibraryErrors.h"

#include <exception>

namespace tabulix {

void recordMessage(std::string& message, const char* text) noexcept {
    try {
        message = text;
    } catch (...) {
        message.clear();  // keeps its buffer, so the short text below fits without allocating
        message.append("bad allocation");
    }
}

void recordCurrentException(std::string& message) noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        recordMessage(message, libraryErrorText(e));
    } catch (...) {
        recordMessage(message, "general failure");
    }
}

}  // namespace tabulix
