/*
 * Gives a test its own folder to fill with files by relative path, and a helper for single-colour
 * bitmaps to store there.
 */
#pragma once
// Small files written into a temporary resource root for one test.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/harness/TempDirectory.h"
#include "platform/image/Bitmap.h"

namespace pw::testing {

class TestFiles {
 public:
  TestFiles();
  const std::filesystem::path& root() const { return dir_->path(); }
  void Write(const std::string& relative, const std::string& content) const;
  void WriteBytes(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
  void WritePng(const std::string& relative, const Bitmap& bitmap) const;

 private:
  // Never null once constructed, since the constructor throws on failure; root() relies on this.
  std::unique_ptr<TempDirectory> dir_;
};

Bitmap SolidBitmap(int width, int height, Rgba8 colour);

}  // namespace pw::testing
