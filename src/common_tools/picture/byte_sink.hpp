#pragma once
// Where encoded bytes go: a memory buffer, or a file through an 8 KiB buffer
// whose failures carry the system's error text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bren_vale::common_tools::picture {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False on failure; error() then names it.
  virtual bool write(const std::uint8_t* data, std::size_t size) = 0;
  virtual bool flush() = 0;
  const std::string& error() const { return error_; }

 protected:
  std::string error_;
};

class MemorySink final : public ByteSink {
 public:
  bool write(const std::uint8_t* data, std::size_t size) override;
  bool flush() override { return true; }
  std::vector<std::uint8_t> bytes;
};

class FileSink final : public ByteSink {
 public:
  FileSink() = default;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  ~FileSink() override;
  // Creates the file, emptying an existing one.
  bool create(const std::filesystem::path& path);
  bool write(const std::uint8_t* data, std::size_t size) override;
  // Writes the buffered bytes.
  bool flush() override;
  // Flushes and closes; false when either fails.
  bool close();

 private:
  bool fail(int err);
  int fd_ = -1;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace bren_vale::common_tools::picture
