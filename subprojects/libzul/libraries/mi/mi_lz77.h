#pragma once
// The handheld's LZ77 format. A u32 little-endian header (bits 0-3 nonzero
// for the extended length encoding, bits 4-7 the format type, bits 8-31 the
// decompressed size) is followed by groups of one flag byte and up to eight
// items, a clear bit (from bit 7 down) being a literal byte and a set bit a
// back-reference to earlier output.
#include "zul/types.h"

constexpr s32 MI_LZ77_ERROR = -1;

// The header's decompressed size, or MI_LZ77_ERROR when the source is too
// short to hold a header.
s32 MI_GetLz77DecompressedSize(const void *source, u32 sourceSize);

// The most the stream's bytes after its header could decode to under its
// header's encoding (every byte in references of the longest kind), capped
// at the header's 24-bit limit; 0 when there is no header. A header that
// claims more can only lie, so a caller may refuse it before it allocates.
u32 MI_GetLz77DecodableSize(const void *source, u32 sourceSize);

// Decodes the whole stream and returns the decompressed size. Returns
// MI_LZ77_ERROR, having read only inside the source and written only inside
// the destination, when the declared size exceeds destinationSize, the
// stream ends early or a reference points before the start of the output.
s32 MI_DecompressLz77(const void *source, u32 sourceSize, void *destination, u32 destinationSize);
