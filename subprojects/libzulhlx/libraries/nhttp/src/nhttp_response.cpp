/*
 * Stores a reply's header, finds fields in it and hands header, values and body to the caller. The
 * header fills an inline array first and then a linked list of blocks, so it is read by position
 * through a Cursor. The NHTTPi_ functions work on a header still being judged, while the getters
 * refuse a response whose success is 0. Copies made for the caller belong to the response and end
 * with NHTTP_FreeResponse at the latest; the body buffer is not freed there.
 */
#include "nhttp_internal.h"

#include <cctype>
#include <cstring>

namespace {

// Reads the store in order; moving backwards starts again from the front.
struct Cursor {
    const NHTTPResponse *response;
    const NHTTPHeaderBlock *block = nullptr;
    s32 blockStart = static_cast<s32>(NHTTPi_INLINE_HEADER);

    // Does not test for the end: p must be a position already stored, or the walk runs off the
    // block list.
    char At(s32 p)
    {
        if (p < static_cast<s32>(NHTTPi_INLINE_HEADER)) {
            return response->inlineHeader[p];
        }
        if (block == nullptr || p < blockStart) {
            block = response->blocks;
            blockStart = static_cast<s32>(NHTTPi_INLINE_HEADER);
        }
        while (p >= blockStart + static_cast<s32>(NHTTPi_HEADER_BLOCK)) {
            block = block->next;
            blockStart += static_cast<s32>(NHTTPi_HEADER_BLOCK);
        }
        return block->bytes[p - blockStart];
    }
};

// Returns where the next line starts, 0 when this line's CR LF closes the header, or -1 when no CR
// LF follows. The colon reported is the line's first, or -1, so one inside a value does not count.
s32 LineEnd(Cursor &c, s32 from, s32 *colon)
{
    s32 n = c.response->headerLength;
    *colon = -1;
    for (s32 p = from; p + 1 < n; p++) {
        char byte = c.At(p);
        if (byte == ':' && *colon < 0) {
            *colon = p;
        }
        if (byte == '\r' && c.At(p + 1) == '\n') {
            return p + 2 == n ? 0 : p + 2;
        }
    }
    if (*colon < 0 && n > from && c.At(n - 1) == ':') {
        *colon = n - 1;
    }
    return -1;
}

// The name must fill the line right up to the colon, so "Length" does not match "Content-Length".
bool NameMatches(Cursor &c, s32 start, s32 colon, const char *name)
{
    size_t length = std::strlen(name);
    if (static_cast<size_t>(colon - start) != length) {
        return false;
    }
    for (size_t i = 0; i < length; i++) {
        if (std::tolower(static_cast<u8>(c.At(start + static_cast<s32>(i)))) != std::tolower(static_cast<u8>(name[i]))) {
            return false;
        }
    }
    return true;
}

bool Failed(const NHTTPResponse *response)
{
    return response == nullptr || response->success == 0;
}

} // namespace

NHTTPResponse *NHTTPi_NewResponse(void *body, u64 capacity)
{
    auto *response = static_cast<NHTTPResponse *>(NHTTPi_Alloc(sizeof(NHTTPResponse), 4));
    if (response != nullptr) {
        std::memset(response, 0, sizeof *response);
        response->body = static_cast<char *>(body);
        response->bodyCapacity = capacity;
    }
    return response;
}

// Positions must come in ascending order without gaps, because a call adds at most one block, at
// the list's end. Position NHTTPi_INLINE_HEADER is byte 0 of the first block.
bool NHTTPi_StoreHeaderByte(NHTTPResponse *response, s32 position, char byte)
{
    if (position < static_cast<s32>(NHTTPi_INLINE_HEADER)) {
        response->inlineHeader[position] = byte;
        return true;
    }
    s32 offset = position - static_cast<s32>(NHTTPi_INLINE_HEADER);
    s32 index = offset / static_cast<s32>(NHTTPi_HEADER_BLOCK);
    NHTTPHeaderBlock **link = &response->blocks;
    for (s32 i = 0; i < index && *link != nullptr; i++) {
        link = &(*link)->next;
    }
    if (*link == nullptr) {
        auto *block = static_cast<NHTTPHeaderBlock *>(NHTTPi_Alloc(sizeof(NHTTPHeaderBlock), 4));
        if (block == nullptr) {
            return false;
        }
        block->next = nullptr;
        *link = block;
    }
    (*link)->bytes[offset % static_cast<s32>(NHTTPi_HEADER_BLOCK)] = byte;
    return true;
}

// All or nothing: a range past headerLength returns 0 and writes nothing. No NUL is added.
s32 NHTTPi_CopyOut(const NHTTPResponse *response, void *destination, s32 position, s32 count)
{
    if (position < 0 || count < 0 || position + count > response->headerLength) {
        return 0;
    }
    Cursor c { response };
    char *out = static_cast<char *>(destination);
    for (s32 i = 0; i < count; i++) {
        out[i] = c.At(position + i);
    }
    return 1;
}

s32 NHTTPi_FindLineEnd(const NHTTPResponse *response, s32 from)
{
    Cursor c { response };
    s32 colon = 0;
    return LineEnd(c, from, &colon);
}

// Take "HTTP/1.1 200 OK", "A: b" and the blank line, 25 bytes with their CR LFs. The search leaves
// the status line for 17; there the colon is at 18 and LineEnd returns 23, so stop is 21, the
// value starts at 20 and the length is 1. Of repeated fields the first wins. -1 means absent, 0
// present but empty.
s32 NHTTPi_FindField(const NHTTPResponse *response, const char *name, s32 *valueAt)
{
    Cursor c { response };
    s32 n = response->headerLength;
    s32 colon = 0;
    s32 start = LineEnd(c, 12, &colon);
    while (start > 0) {
        s32 end = LineEnd(c, start, &colon);
        if (colon >= 0 && (end < 0 || colon < end) && NameMatches(c, start, colon, name)) {
            if (colon == n - 1) {
                *valueAt = n;
                return 0;
            }
            s32 stop = end > 0 ? end - 2 : (end == 0 ? n - 2 : n);
            s32 value = colon + 1;
            while (value < stop && c.At(value) == ' ') {
                value++;
            }
            *valueAt = value;
            return stop - value;
        }
        start = end;
    }
    return -1;
}

void NHTTP_FreeResponse(NHTTPResponse *response)
{
    if (response == nullptr) {
        return;
    }
    for (NHTTPHeaderBlock *block = response->blocks; block != nullptr;) {
        NHTTPHeaderBlock *next = block->next;
        NHTTPi_Free(block);
        block = next;
    }
    NHTTPi_Free(response->headerCopy);
    NHTTPi_Free(response->valueCopy);
    NHTTPi_Free(response);
}

s32 NHTTP_BodyOf(NHTTPResponse *response, char **body)
{
    // An empty body gives -1, the same answer as a failed response.
    if (Failed(response) || response->bodyLength == 0) {
        return -1;
    }
    *body = response->body;
    return response->bodyLength;
}

s32 NHTTP_RawHeaderOf(NHTTPResponse *response, char **header)
{
    if (Failed(response) || response->headerLength == 0) {
        return -1;
    }
    if (response->headerLength < static_cast<s32>(NHTTPi_INLINE_HEADER)) {
        *header = response->inlineHeader;
        return response->headerLength;
    }
    // Made once and kept, so repeated calls return the same pointer. The text carries no NUL; the
    // returned length bounds it.
    if (response->headerCopy == nullptr) {
        auto *copy = static_cast<char *>(NHTTPi_Alloc(static_cast<u32>(response->headerLength), 4));
        if (copy == nullptr) {
            NHTTPi_SetError(NHTTP_ERROR_ALLOC);
            return -1;
        }
        NHTTPi_CopyOut(response, copy, 0, response->headerLength);
        response->headerCopy = copy;
    }
    *header = response->headerCopy;
    return response->headerLength;
}

s32 NHTTP_HeaderValueOf(NHTTPResponse *response, const char *name, char **value)
{
    if (Failed(response)) {
        return -1;
    }
    // Ends the string from the previous call, even when this one finds nothing: a caller needing
    // two values has to copy the first.
    NHTTPi_Free(response->valueCopy);
    response->valueCopy = nullptr;
    s32 at = 0;
    s32 length = NHTTPi_FindField(response, name, &at);
    if (length < 0) {
        // A name that stands for the status digits: "HTTP/1.1 404" gives the 3 characters at 9,
        // "404". A real field of that name is found first.
        if (!NHTTPi_SameText(name, "HTTPSTATUSCODE", 15) || response->headerLength < 12) {
            return -1;
        }
        at = 9;
        length = 3;
    }
    auto *copy = static_cast<char *>(NHTTPi_Alloc(static_cast<u32>(length) + 1, 4));
    if (copy == nullptr) {
        NHTTPi_SetError(NHTTP_ERROR_ALLOC);
        return -1;
    }
    NHTTPi_CopyOut(response, copy, at, length);
    copy[length] = '\0';
    response->valueCopy = copy;
    *value = copy;
    return length;
}
