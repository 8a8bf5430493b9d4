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

// The tables of a document (objects, layouts, array slots) may take this many bytes per input
// byte plus the allowance, never more than the ceiling; a stream that needs more is refused.
// Real streams are mostly text, which the document points into instead of copying.
constexpr std::size_t kDocumentMemoryPerByte = 16;
constexpr std::size_t kDocumentMemoryAllowance = std::size_t{1} << 20;
constexpr std::size_t kMaxDocumentMemory = std::size_t{256} << 20;
std::size_t DocumentMemoryLimit(std::size_t input_size);

// Bytes after MessageEnd are ignored.
pw::Result<Document> ReadDocument(std::span<const std::uint8_t> bytes);

}  // namespace pennywhim::nrbf
