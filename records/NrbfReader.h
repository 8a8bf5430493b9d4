#pragma once
// Reads one MS-NRBF stream into a Document. Every input is treated as hostile: every length,
// count and id is checked against the bytes that remain, nothing larger than the input allows is
// allocated, references must name objects of the stream, text must be UTF-8, inline nesting is
// bounded, and any record type outside the set record files use makes the stream unreadable.

#include <cstdint>
#include <span>

#include "platform/base/Result.h"
#include "records/NrbfDocument.h"

namespace pennywhim::nrbf {

constexpr int kMaxNesting = 32;

// Bytes after MessageEnd are ignored.
pw::Result<Document> ReadDocument(std::span<const std::uint8_t> bytes);

}  // namespace pennywhim::nrbf
