// Parts kept as bytes and written back as they were read: BinaryFile for
// every part no class binds (media, themes, properties, printer settings,
// parts of unknown types) and XMLChartSheet for chart sheets.
#pragma once

#include "engine/xlsx/XFile.h"

#include <string>
#include <vector>

namespace tabulix {

class BinaryFile : public XFile {
public:
    BinaryFile(const void* data, size_t size);
    explicit BinaryFile(std::vector<char> bytes) : _bytes(std::move(bytes)) {}
    // Reads the whole file: "can't open temporary file for reading" when it
    // cannot be opened or read (with the system's reason, where it has one).
    explicit BinaryFile(const std::u16string& path);
    BinaryFile(const BinaryFile&) = default;

    // An empty part writes an empty file (or leaves dest empty); a file that
    // cannot be written fails with "can't open file for writing" (and the
    // system's reason, where it has one).
    void save(std::string& dest) override;

    const std::vector<char>& bytes() const { return _bytes; }

    // The picture type the bytes' signature shows: "png", "jpg", "wmf", "bmp",
    // "emf", "gif", or empty (also for 4 bytes or fewer).
    std::u16string extension() const;

private:
    std::vector<char> _bytes;
};

class XMLChartSheet : public BinaryFile {
public:
    using BinaryFile::BinaryFile;
};

}  // namespace tabulix
