// The text of a file operation the system refused: the operation's own text,
// with the system's reason when that lies in the system's state rather than
// in the name (too many open files, a full disk, a file too large, a failing
// device), in English whatever the process's message locale. A text that
// names the path the caller gave also says what was wrong with it.
#pragma once

#include <string>
#include <string_view>

namespace files {

// The reason for a state the system ran into ("Too many open files"), or null
// for errors about a name or its access, which the operation's text covers.
const char* systemReason(int error);

// what, followed by ": " and the system's reason when there is one.
std::string failureText(std::string_view what, int error);

// The reason the system gives for a path it refused ("Is a directory", "No
// such file or directory"), or for its state as systemReason; null for
// another error.
const char* pathReason(int error);

// what, a text that names the path the caller gave, followed by ": " and the
// reason the system gave for the path or its state when there is one.
std::string pathFailureText(std::string_view what, int error);

}  // namespace files
