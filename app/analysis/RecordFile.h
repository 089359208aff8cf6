#pragma once
// A read-only file of fixed-length records numbered from 1, every record number checked
// against the file's length before it is read.
#include <cstdint>
#include <filesystem>

namespace vorn {

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens the file; false when it cannot be opened or is not a regular file.
  bool Open(const std::filesystem::path& path, size_t recordLength);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Whole records in the file; Whole() is false when a partial record trails them.
  int64_t Count() const { return count_; }
  bool Whole() const { return whole_; }

  // Reads record n (1 .. Count()) into out (recordLength bytes); false outside the range
  // or on a read error.
  bool Read(int64_t n, uint8_t* out) const;

 private:
  int fd_ = -1;
  size_t length_ = 0;
  int64_t count_ = 0;
  bool whole_ = true;
};

}  // namespace vorn
