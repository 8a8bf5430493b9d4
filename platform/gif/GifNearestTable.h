#pragma once
// Exact nearest palette entry (squared RGB distance) for any 24-bit colour, from tables small
// enough to stay in the processor's caches.
//
// A cache of the answer per exact colour needs 16 MB and, on dithered frames whose colours wander,
// waits on memory for most lookups. Instead the colour cube is cut into cells of 8 x 8 x 8, and
// each cell keeps the few entries that can be the nearest one for some colour inside it: an entry
// qualifies when its distance to the cell's box is no more than the smallest distance at which
// some entry covers the whole box. A lookup then compares only those entries. The cell index
// (128 KB) and the candidate lists of the cells a recording touches stay in L2, so the answer is
// the same as a search of the whole palette at a fraction of the cost.
//
// Cells are filled on first use under a lock and published with release order; lookups of filled
// cells take no lock, so any number of threads may share one table.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace pw {

struct Rgb;

class GifNearestTable {
 public:
  static constexpr int kCellBits = 5;  // per channel: 32 x 32 x 32 cells
  static constexpr int kCellShift = 8 - kCellBits;

  // A cell's list length is kept in one byte: at most this many entries (a GIF palette's 255
  // colours beside its transparent index); the rest are ignored.
  static constexpr std::size_t kMaxEntries = 255;

  explicit GifNearestTable(const std::vector<Rgb>& colours);

  // The table's arrays as plain pointers, for a caller's inner loop to keep in registers: the
  // loop's own byte stores could otherwise alias the table's members and force them to be read
  // again for every pixel.
  class Lookup {
   public:
    explicit Lookup(const GifNearestTable& table)
        : table_(&table),
          cells_(table.cells_.get()),
          candidates_(table.candidates_.get()),
          packed_(table.packed_.data()) {}

    // r, g, b in 0..255. Among entries at the same distance the one listed first in the cell
    // wins, which depends only on the palette, never on the order of lookups or on threads.
    std::uint8_t Nearest(int r, int g, int b) const {
      const std::uint32_t cell = (static_cast<std::uint32_t>(r >> kCellShift) << (2 * kCellBits)) |
                                 (static_cast<std::uint32_t>(g >> kCellShift) << kCellBits) |
                                 static_cast<std::uint32_t>(b >> kCellShift);
      std::uint32_t entry = cells_[cell].load(std::memory_order_acquire);
      if (entry == 0) entry = table_->Fill(cell);
      const std::uint8_t* candidate = candidates_ + (entry >> 8);
      const std::uint8_t* end = candidate + (entry & 0xFF);
      std::uint8_t best = *candidate;
      int best_distance = Distance(packed_[best], r, g, b);
      while (++candidate != end) {
        const int distance = Distance(packed_[*candidate], r, g, b);
        if (distance < best_distance) {
          best_distance = distance;
          best = *candidate;
        }
      }
      return best;
    }

   private:
    const GifNearestTable* table_;
    const std::atomic<std::uint32_t>* cells_;
    const std::uint8_t* candidates_;
    const std::uint32_t* packed_;
  };

  std::uint8_t Nearest(int r, int g, int b) const { return Lookup(*this).Nearest(r, g, b); }

  // Candidates listed so far, over all filled cells, and the cells filled (pennywhim-gifenc's
  // figures).
  std::size_t CandidateCount() const;
  std::size_t FilledCells() const;

 private:
  static int Distance(std::uint32_t packed, int r, int g, int b) {
    const int dr = r - static_cast<int>(packed & 0xFF);
    const int dg = g - static_cast<int>((packed >> 8) & 0xFF);
    const int db = b - static_cast<int>(packed >> 16);
    return dr * dr + dg * dg + db * db;
  }

  // Lists the cell's candidates, nearest to the cell first, and returns its entry:
  // (offset into candidates_) << 8 | count, never 0 (every cell has at least one candidate).
  std::uint32_t Fill(std::uint32_t cell) const;

  std::vector<std::uint32_t> packed_;  // r | g << 8 | b << 16 per entry
  // Per cell: 0 while not filled, else its entry as Fill returns it.
  std::unique_ptr<std::atomic<std::uint32_t>[]> cells_;
  // Room for every cell listing every entry, reserved up front so filled lists never move while
  // other threads read them; only the pages that lists are written to cost memory.
  std::unique_ptr<std::uint8_t[]> candidates_;
  mutable std::mutex fill_mutex_;
  mutable std::size_t used_ = 0;          // guarded by fill_mutex_
  mutable std::size_t filled_cells_ = 0;  // guarded by fill_mutex_
};

}  // namespace pw
