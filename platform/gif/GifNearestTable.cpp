#include "platform/gif/GifNearestTable.h"

#include <algorithm>

#include "platform/base/Memory.h"
#include "platform/gif/GifPalette.h"

namespace pw {
namespace {

constexpr std::uint32_t kCellCount = 1u << (3 * GifNearestTable::kCellBits);
constexpr int kCellSide = 1 << GifNearestTable::kCellShift;
// 64 KB a block: some thousands of cells of a few candidates each, and room for the longest list
// (a count and 64 groups).
constexpr std::size_t kBlockWords = 16 * 1024;
constexpr std::size_t kLongestList = 1 + 4 * ((GifNearestTable::kMaxEntries + 3) / 4);
static_assert(kLongestList <= kBlockWords);

}  // namespace

GifNearestTable::GifNearestTable(const std::vector<Rgb>& colours)
    : cells_(std::make_unique<std::atomic<const std::uint32_t*>[]>(kCellCount)) {
  for (const Rgb& c : colours) {
    if (packed_.size() == kMaxEntries) break;
    packed_.push_back(Pack(c.r, c.g, c.b, static_cast<int>(packed_.size())));
  }
  if (packed_.empty()) packed_.push_back(0);
}

const std::uint32_t* GifNearestTable::Fill(std::uint32_t cell) const {
  std::lock_guard<std::mutex> lock(fill_mutex_);
  if (const std::uint32_t* list = cells_[cell].load(std::memory_order_relaxed); list != nullptr)
    return list;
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
  const std::size_t groups = (all.size() + 3) / 4;
  const std::size_t words = 1 + groups * 4;
  if (blocks_.empty() || block_used_ + words > kBlockWords) {
    blocks_.push_back(MakeUniqueForOverwrite<std::uint32_t[]>(kBlockWords));
    block_used_ = 0;
  }
  std::uint32_t* list = blocks_.back().get() + block_used_;
  list[0] = static_cast<std::uint32_t>(groups);
  for (std::size_t i = 0; i < groups * 4; ++i)
    list[1 + i] = packed_[static_cast<std::size_t>(all[std::min(i, all.size() - 1)].index)];
  block_used_ += words;
  candidates_ += all.size();
  ++filled_cells_;
  cells_[cell].store(list, std::memory_order_release);
  return list;
}

std::size_t GifNearestTable::CandidateCount() const {
  std::lock_guard<std::mutex> lock(fill_mutex_);
  return candidates_;
}

std::size_t GifNearestTable::FilledCells() const {
  std::lock_guard<std::mutex> lock(fill_mutex_);
  return filled_cells_;
}

}  // namespace pw
