#pragma once
// Exact nearest palette entry (squared RGB distance) for any 24-bit colour, from tables small
// enough to stay in the processor's caches.
//
// A cache of the answer per exact colour needs 16 MB and, on dithered frames whose colours wander,
// waits on memory for most lookups. Instead the colour cube is cut into cells of 8 x 8 x 8, and
// each cell keeps the few entries that can be the nearest one for some colour inside it: an entry
// qualifies when its distance to the cell's box is no more than the smallest distance at which
// some entry covers the whole box. A lookup then compares only those entries. The cell index
// and the candidate lists of the cells a recording touches stay in L2, so the answer is the same
// as a search of the whole palette at a fraction of the cost.
//
// Each list holds its entries' colours themselves, four to a group, so one lookup reads the cell
// and then its groups, and measures four candidates at once (four lanes of one vector where the
// processor has them) with no branch on which one is nearer: the winner is the least of
// (distance, place in the list), packed in one number. The caller gets the chosen colour with
// its index and need not read the palette again.
//
// Cells are filled on first use under a lock and published with release order; lookups of filled
// cells take no lock, so any number of threads may share one table.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace pw {

struct Rgb;

class GifNearestTable {
 public:
  static constexpr int kCellBits = 5;  // per channel: 32 x 32 x 32 cells
  static constexpr int kCellShift = 8 - kCellBits;

  // A GIF palette's 255 colours beside its transparent index; entries past this are ignored.
  static constexpr std::size_t kMaxEntries = 255;

  // An entry as the lists hold it: red | green << 8 | blue << 16 | index << 24.
  static std::uint32_t Pack(int r, int g, int b, int index) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16) | (static_cast<std::uint32_t>(index) << 24);
  }
  static int SquaredDistance(std::uint32_t packed, int r, int g, int b) {
    const int dr = r - static_cast<int>(packed & 0xFF);
    const int dg = g - static_cast<int>((packed >> 8) & 0xFF);
    const int db = b - static_cast<int>((packed >> 16) & 0xFF);
    return dr * dr + dg * dg + db * db;
  }

  struct Choice {
    std::uint32_t packed;  // the entry, as Pack gives it
    int distance;          // squared, to the colour asked for
    std::uint8_t index() const { return static_cast<std::uint8_t>(packed >> 24); }
  };

  explicit GifNearestTable(const std::vector<Rgb>& colours);

  // The table's arrays as plain pointers, for a caller's inner loop to keep in registers: the
  // loop's own byte stores could otherwise alias the table's members and force them to be read
  // again for every pixel.
  class Lookup {
   public:
    explicit Lookup(const GifNearestTable& table) : table_(&table), cells_(table.cells_.get()) {}

    // r, g, b in 0..255. Among entries at the same distance the one listed first in the cell
    // wins, which depends only on the palette, never on the order of lookups or on threads.
    Choice Choose(int r, int g, int b) const {
      const std::uint32_t cell = (static_cast<std::uint32_t>(r >> kCellShift) << (2 * kCellBits)) |
                                 (static_cast<std::uint32_t>(g >> kCellShift) << kCellBits) |
                                 static_cast<std::uint32_t>(b >> kCellShift);
      const std::uint32_t* list = cells_[cell].load(std::memory_order_acquire);
      if (list == nullptr) list = table_->Fill(cell);
      const std::uint32_t* group = list + 1;
      const std::uint32_t* const end = group + list[0] * 4;
      using Lanes = std::int32_t __attribute__((vector_size(16)));
      Lanes place = {0, 1, 2, 3};
      // (distance << 8 | place): 18 bits of distance at most, and 256 places.
      std::int32_t best = 0x7FFFFFFF;
      for (; group != end; group += 4, place += 4) {
        Lanes entries;
        std::memcpy(&entries, group, sizeof(entries));
        const Lanes dr = (entries & 0xFF) - r;
        const Lanes dg = ((entries >> 8) & 0xFF) - g;
        const Lanes db = ((entries >> 16) & 0xFF) - b;
        const Lanes key = ((dr * dr + dg * dg + db * db) << 8) | place;
        const std::int32_t low = key[0] < key[1] ? key[0] : key[1];
        const std::int32_t high = key[2] < key[3] ? key[2] : key[3];
        const std::int32_t least = low < high ? low : high;
        best = least < best ? least : best;
      }
      return Choice{list[1 + (best & 0xFF)], best >> 8};
    }

    std::uint8_t Nearest(int r, int g, int b) const { return Choose(r, g, b).index(); }

   private:
    const GifNearestTable* table_;
    const std::atomic<const std::uint32_t*>* cells_;
  };

  std::uint8_t Nearest(int r, int g, int b) const { return Lookup(*this).Nearest(r, g, b); }

  // Candidates listed so far, over all filled cells (padding not counted), and the cells filled
  // (pennywhim-gifenc's figures).
  std::size_t CandidateCount() const;
  std::size_t FilledCells() const;

 private:
  // Lists the cell's candidates, nearest to the cell first, padded to whole groups with copies of
  // the last one (a copy never wins: it ties with the original and is listed after it), and
  // returns the list: its count of groups, then the groups.
  const std::uint32_t* Fill(std::uint32_t cell) const;

  std::vector<std::uint32_t> packed_;  // every entry, as Pack gives it
  // Per cell: null while not filled, else its list.
  std::unique_ptr<std::atomic<const std::uint32_t*>[]> cells_;
  // Lists are written into blocks that never move while other threads read them; a new block is
  // taken when a list does not fit in the last one's rest.
  mutable std::vector<std::unique_ptr<std::uint32_t[]>> blocks_;  // guarded by fill_mutex_
  mutable std::size_t block_used_ = 0;                            // guarded by fill_mutex_
  mutable std::mutex fill_mutex_;
  mutable std::size_t candidates_ = 0;    // guarded by fill_mutex_
  mutable std::size_t filled_cells_ = 0;  // guarded by fill_mutex_
};

}  // namespace pw
