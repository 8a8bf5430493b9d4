/*
 * Creates the temporary root and writes text, raw bytes and PNG images below it, with the other
 * writers ending in Write. Setup errors are thrown, so the test fails at once instead of running
 * on absent files.
 */
#include "TestFiles.h"

#include <fstream>
#include <stdexcept>

#include "platform/image/PngCodec.h"

namespace pw::testing {

TestFiles::TestFiles() {
  auto dir = TempDirectory::Create("pennywhim-files");
  if (!dir) throw std::runtime_error(dir.error().message);
  dir_ = std::make_unique<TempDirectory>(std::move(dir).value());
}

// Replaces an existing file and creates missing folders. Binary mode keeps line endings and image
// bytes unchanged on every platform.
void TestFiles::Write(const std::string& relative, const std::string& content) const {
  auto file = root() / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

void TestFiles::WriteBytes(const std::string& relative,
                           const std::vector<std::uint8_t>& bytes) const {
  Write(relative, std::string(bytes.begin(), bytes.end()));
}

void TestFiles::WritePng(const std::string& relative, const Bitmap& bitmap) const {
  auto bytes = PngCodec::Encode(bitmap);
  if (!bytes) throw std::runtime_error(bytes.error().message);
  WriteBytes(relative, *bytes);
}

Bitmap SolidBitmap(int width, int height, Rgba8 colour) {
  Bitmap b(width, height);
  b.Fill(colour);
  return b;
}

}  // namespace pw::testing
