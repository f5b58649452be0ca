// The scan file, opened and read as the choice reads it.
#pragma once

#include "scan_evaluation/record_reader.h"
#include "support/result.h"
#include "support/unique_handle_win32.h"

#include <string>

// Shared for reading and writing, not for deletion; not inherited; backup
// semantics let a directory of that name open too (and then fail to read).
// The failure names `name` as given.
Result<UniqueHandle> openScanFile(const std::string& name);

// An open scan file's bytes; a read failure names the file as `name`.
class ScanFile final : public ByteSource {
public:
  ScanFile(HANDLE handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  Result<size_t> read(std::span<char> buffer) override;

private:
  HANDLE handle_;
  std::string name_;
};
