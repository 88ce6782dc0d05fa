// xlerror: the one exception type engine code throws. It carries a narrow
// message text; interface operations catch it and record the text in the
// book's message.
#pragma once

#include <exception>
#include <string>

namespace tabulix {

class xlerror : public std::exception {
public:
    explicit xlerror(std::string message) : _message(std::move(message)) {}
    xlerror(const xlerror&) = default;
    ~xlerror() override = default;

    const char* what() const noexcept override { return _message.c_str(); }

private:
    std::string _message;
};

}  // namespace tabulix
