#include "platform/gif/GifNearestTable.h"

#include <algorithm>

#include "platform/base/Memory.h"
#include "platform/gif/GifPalette.h"

namespace pw {
namespace {

constexpr std::uint32_t kCellCount = 1u << (3 * GifNearestTable::kCellBits);
constexpr int kCellSide = 1 << GifNearestTable::kCellShift;

}  // namespace

GifNearestTable::GifNearestTable(const std::vector<Rgb>& colours)
    : cells_(std::make_unique<std::atomic<std::uint32_t>[]>(kCellCount)),
      candidates_(MakeUniqueForOverwrite<std::uint8_t[]>(
          std::size_t{kCellCount} * std::clamp<std::size_t>(colours.size(), 1, kMaxEntries))) {
  for (const Rgb& c : colours) {
    if (packed_.size() == kMaxEntries) break;
    packed_.push_back(static_cast<std::uint32_t>(c.r) | (static_cast<std::uint32_t>(c.g) << 8) |
                      (static_cast<std::uint32_t>(c.b) << 16));
  }
  if (packed_.empty()) packed_.push_back(0);
}

std::uint32_t GifNearestTable::Fill(std::uint32_t cell) const {
  std::lock_guard<std::mutex> lock(fill_mutex_);
  if (const std::uint32_t entry = cells_[cell].load(std::memory_order_relaxed); entry != 0)
    return entry;
  const int low[3] = {
      static_cast<int>(cell >> (2 * kCellBits)) * kCellSide,
      static_cast<int>((cell >> kCellBits) & ((1u << kCellBits) - 1)) * kCellSide,
      static_cast<int>(cell & ((1u << kCellBits) - 1)) * kCellSide,
  };
  struct Candidate {
    int near;  // squared distance from the entry to the nearest point of the cell
    int index;
  };
  std::vector<Candidate> all;
  all.reserve(packed_.size());
  int cover = 3 * 256 * 256;  // least distance at which one entry reaches every point of the cell
  for (std::size_t i = 0; i < packed_.size(); ++i) {
    int near = 0, far = 0;
    for (int k = 0; k < 3; ++k) {
      const int v = static_cast<int>((packed_[i] >> (8 * k)) & 0xFF);
      const int lo = low[k], hi = low[k] + kCellSide - 1;
      const int below = lo - v, above = v - hi;
      const int gap = below > 0 ? below : above > 0 ? above : 0;
      const int reach = std::max(std::abs(v - lo), std::abs(v - hi));
      near += gap * gap;
      far += reach * reach;
    }
    cover = std::min(cover, far);
    all.push_back(Candidate{near, static_cast<int>(i)});
  }
  // The nearest entry of any colour in the cell is at most `cover` away from it, so it is at
  // most `cover` away from the cell: nothing farther can win, and every entry that ties with
  // the winner is kept as well.
  std::erase_if(all, [cover](const Candidate& c) { return c.near > cover; });
  std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
    return a.near != b.near ? a.near < b.near : a.index < b.index;
  });
  std::uint8_t* out = candidates_.get() + used_;
  for (const Candidate& c : all) *out++ = static_cast<std::uint8_t>(c.index);
  const std::uint32_t entry =
      static_cast<std::uint32_t>(used_ << 8) | static_cast<std::uint32_t>(all.size());
  used_ += all.size();
  ++filled_cells_;
  cells_[cell].store(entry, std::memory_order_release);
  return entry;
}

std::size_t GifNearestTable::CandidateCount() const {
  std::lock_guard<std::mutex> lock(fill_mutex_);
  return used_;
}

std::size_t GifNearestTable::FilledCells() const {
  std::lock_guard<std::mutex> lock(fill_mutex_);
  return filled_cells_;
}

}  // namespace pw
