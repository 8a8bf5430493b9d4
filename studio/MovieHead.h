#pragma once
// What the movie list shows of a movie, its title and its first frame's thumbnail, taken from
// the start of the file. A movie file holds every frame whole (tens of MB for long movies with
// avatar pictures), but the writer puts the title and the first frame's picture text near the
// front, so listing reads only that far. A stream laid out some other way is read whole and
// decoded as usual, so every valid file lists the same either way.

#include <cstdint>
#include <limits>
#include <span>

#include "platform/base/Result.h"
#include "records/RecordStore.h"
#include "records/SlotRecord.h"

namespace pennywhim {

enum class HeadScan {
  kFound,     // title and thumbnail are in `out`
  kNeedMore,  // the bytes end before the thumbnail
  kOther,     // laid out differently (or damaged): decode the whole stream
};

// Scans the start of a movie stream of `stream_size` bytes (unknown: the stream may go on past
// `bytes`). A length that runs past the end of the stream is damage (kOther), not kNeedMore.
HeadScan ScanMovieHead(std::span<const std::uint8_t> bytes, SlotRecord& out,
                       std::uint64_t stream_size = std::numeric_limits<std::uint64_t>::max());

// The slot of movie `index`: from the start of its file when the layout allows, else from the
// whole record. As the record reader does, a file larger than any record is refused before it is
// read, and no more than the file is ever held. Bytes read are added to `bytes_read` when given.
pw::Result<SlotRecord> ReadMovieHead(const RecordStore& store, int index,
                                     std::uint64_t* bytes_read = nullptr);

}  // namespace pennywhim
