// ZipErrorText: the text of a libzip error, the error freed after.
#pragma once

#include <zip.h>

#include <string>

namespace tabulix {

inline std::string libzipText(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

}  // namespace tabulix
