#include "analysis/input/zip_archive.h"

#include <zip.h>

#include <array>
#include <new>

#include "analysis/base/input_error.h"
#include "engine/number_forms.h"

namespace velmora::input {
namespace {

using analysis::InputError;

constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

std::string ErrorText(zip_error_t* error) {
  const char* text = zip_error_strerror(error);
  return text != nullptr ? text : "unknown error";
}

std::string NotZip(zip_error_t* error) {
  return "it is not a readable ZIP archive (" + ErrorText(error) + ")";
}

}  // namespace

struct ZipArchive::Handle {
  zip_t* archive = nullptr;
  ~Handle() {
    if (archive != nullptr) zip_discard(archive);
  }
};

ZipArchive::ZipArchive(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

ZipArchive ZipArchive::OfFile(const std::string& path) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (archive == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string reason = NotZip(&error);
    zip_error_fini(&error);
    throw InputError(reason);
  }
  auto handle = std::make_unique<Handle>();
  handle->archive = archive;
  return ZipArchive(std::move(handle));
}

ZipArchive ZipArchive::OfMemory(std::string_view content) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(content.data(), content.size(), 0, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    throw std::bad_alloc();
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    zip_source_free(source);
    const std::string reason = NotZip(&error);
    zip_error_fini(&error);
    throw InputError(reason);
  }
  zip_error_fini(&error);
  auto handle = std::make_unique<Handle>();
  handle->archive = archive;
  return ZipArchive(std::move(handle));
}

bool ZipArchive::Has(std::string_view name) const {
  return zip_name_locate(handle_->archive, std::string(name).c_str(), ZIP_FL_ENC_GUESS) >= 0;
}

void ZipArchive::Read(std::string_view name, std::uint64_t mostBytes, std::string_view howToRaise,
                      const std::function<void(std::string_view)>& piece) const {
  const std::string part = "its part '" + std::string(name) + "'";
  const zip_int64_t index = zip_name_locate(handle_->archive, std::string(name).c_str(), ZIP_FL_ENC_GUESS);
  if (index < 0) throw InputError(part + " is missing");
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(handle_->archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      (stat.valid & ZIP_STAT_SIZE) == 0) {
    throw InputError(part + " is damaged: its size cannot be read");
  }
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE) {
    throw InputError(part + " is encrypted (the file is protected by a password)");
  }
  if (stat.size > mostBytes) {
    throw InputError(part + " holds " + WithThousands(stat.size) +
                     " bytes uncompressed, more than the limit of " + WithThousands(mostBytes) + " bytes" +
                     (howToRaise.empty() ? "" : "; " + std::string(howToRaise)));
  }
  struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
  };
  const std::unique_ptr<zip_file_t, FileCloser> file(
      zip_fopen_index(handle_->archive, static_cast<zip_uint64_t>(index), 0));
  if (!file) throw InputError(part + " cannot be opened: " + ErrorText(zip_get_error(handle_->archive)));
  std::array<char, kPieceBytes> buffer{};
  std::uint64_t total = 0;
  for (;;) {
    const zip_int64_t count = zip_fread(file.get(), buffer.data(), buffer.size());
    if (count < 0) throw InputError(part + " is damaged: " + ErrorText(zip_file_get_error(file.get())));
    if (count == 0) break;
    total += static_cast<std::uint64_t>(count);
    if (total > stat.size) throw InputError(part + " is damaged: it holds more than the size it declares");
    piece(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
  }
}

std::string ZipArchive::ReadSmall(std::string_view name, std::uint64_t mostBytes) const {
  std::string content;
  Read(name, mostBytes, {}, [&](std::string_view piece) { content += piece; });
  return content;
}

}  // namespace velmora::input
