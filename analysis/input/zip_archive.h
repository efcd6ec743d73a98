#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::input {

// The parts of a ZIP container (a workbook's), read through libzip, each
// handed on in pieces as it is inflated and never held whole.
class ZipArchive {
 public:
  // Throws InputError with the reason when the bytes are not a ZIP archive.
  static ZipArchive OfFile(const std::string& path);
  static ZipArchive OfMemory(std::string_view content);  // the content must outlive the archive

  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;
  ~ZipArchive();

  bool Has(std::string_view name) const;

  // Inflates the part `name` and hands its bytes on in pieces. Its
  // uncompressed size is checked against `mostBytes` before anything is
  // inflated, and the bytes are counted as they come, so a part that holds
  // more than it declares is refused too. Throws InputError naming the part
  // and the reason (not there, too large with the limit and `howToRaise`,
  // encrypted, damaged).
  void Read(std::string_view name, std::uint64_t mostBytes, std::string_view howToRaise,
            const std::function<void(std::string_view)>& piece) const;

  // A small part whole, such as the "mimetype" of an OpenDocument file.
  std::string ReadSmall(std::string_view name, std::uint64_t mostBytes) const;

 private:
  struct Handle;
  explicit ZipArchive(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

}  // namespace velmora::input
