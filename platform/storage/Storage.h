#pragma once
// The app's private data directory. Paths handed to Storage are relative to that directory and
// written with '/' ("Avatar/3", "Scene"); a path that would leave it ("..", absolute) is refused.
// Below the root no symbolic link is ever followed: every path is opened one folder at a time
// without following links, so a link planted in the data directory can neither redirect a read or
// write nor make a clean-up touch files elsewhere. Every operation reports failure as a value;
// none throws or aborts.

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace pw {

// Renames the file `from` to `to` (paths outside the data directory too, such as the gallery),
// refusing when `to` exists: 0, or the errno (EEXIST for a taken name).
int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

class Storage {
 public:
  // What sits under a name in a folder, as the name itself says (links are not followed).
  enum class EntryKind { File, Folder, Link, Other };
  struct Entry {
    std::string name;
    EntryKind kind = EntryKind::File;
  };

  // Roots storage at `root` (created when missing).
  explicit Storage(std::filesystem::path root);

  // The data directory of this run: $PENNYWHIM_DATA_DIR when set, else SDL_GetPrefPath.
  static std::filesystem::path DefaultRoot();

  const std::filesystem::path& root() const { return root_; }

  Status CreateDirectory(std::string_view dir);
  bool DirectoryExists(std::string_view dir) const;
  bool FileExists(std::string_view path) const;
  // Whether anything at all (file, folder, link, even a dangling one) holds the name.
  bool NameTaken(std::string_view path) const;

  // Names (not paths) of the regular files directly inside `dir`, sorted by name. Links, folders
  // and temporaries of writes are not listed; temporaries a crash left behind long ago are
  // removed on the way.
  Result<std::vector<std::string>> ListFiles(std::string_view dir) const;
  // Every entry directly inside `dir` except the temporaries of writes, sorted by name. With
  // `remove_stale_temporaries` false nothing at all is changed (for tools that only look).
  Result<std::vector<Entry>> ListEntries(std::string_view dir,
                                         bool remove_stale_temporaries = true) const;

  // Size of a regular file (a link, folder or missing name is an error).
  Result<std::uint64_t> FileSize(std::string_view path) const;

  // Reads a regular file whole. A file larger than `max_bytes` is refused before it is read.
  Result<std::vector<std::uint8_t>> ReadFile(
      std::string_view path, std::size_t max_bytes = std::numeric_limits<std::size_t>::max()) const;

  // Writes the whole file atomically: temporary file in the same folder, fsync, rename over the
  // target, fsync of the folder. On failure the old file is untouched and no temporary is left.
  Status WriteFile(std::string_view path, const std::vector<std::uint8_t>& bytes);
  Status WriteFile(std::string_view path, std::string_view bytes);
  // Like WriteFile but refuses when anything holds the name `path` (checked and claimed in one
  // step, so two writers never both win). Errors about an existing name leave NameTaken(path).
  Status WriteNewFile(std::string_view path, const std::vector<std::uint8_t>& bytes);

  // Deletes a regular file; a missing file is an error (callers that do not care ignore it).
  Status DeleteFile(std::string_view path);
  // Removes a folder that holds nothing; a missing, non-empty or linked folder is an error.
  Status DeleteEmptyDirectory(std::string_view dir);
  // Removes whatever holds the name, a folder with everything in it; a link inside is removed
  // itself, never what it points to, and a link on the way to `path` is refused. A missing name
  // is no error. Written back as every other change is, so the removal survives the app's end.
  Status DeleteTree(std::string_view path);
  // Renames a regular file. Refuses when `to` exists.
  Status RenameFile(std::string_view from, std::string_view to);
  // Moves whatever holds the name `from` (file, folder or link, never what a link points to) to
  // `to`, creating the folders of `to`. Refuses when `to` exists.
  Status MoveEntry(std::string_view from, std::string_view to);
  // Refuses when `to` exists, and a source larger than `max_bytes`; atomic like WriteFile.
  Status CopyFile(std::string_view from, std::string_view to,
                  std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

  // Absolute path of a relative storage path (for handing a file to the platform). Refused when
  // a link stands anywhere along the path below the root.
  Result<std::filesystem::path> Resolve(std::string_view path) const;

  // Test hook: called before each chunk of a write with the bytes written so far; returning false
  // makes the write fail there as a full disk would, or with another system error number (a
  // read-only folder: EROFS, an immutable one: EPERM).
  using WriteHook = std::function<bool(std::string_view path, std::size_t written)>;
  void SetWriteHookForTesting(WriteHook hook, int error_number = ENOSPC) {
    write_hook_ = std::move(hook);
    write_hook_error_ = error_number;
  }

 private:
  // `replace` false makes the final move refuse an existing target (copy, new records).
  Status WriteAtomically(std::string_view path, std::string_view bytes, bool replace);

  std::filesystem::path root_;
  WriteHook write_hook_;
  int write_hook_error_ = ENOSPC;
};

}  // namespace pw
