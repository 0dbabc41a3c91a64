/*
 * Reads one HTTP reply from a socket into the request's response. NHTTPi_ReadReply stores the
 * header, checks the status line, takes the length, connection and transfer fields from it, then
 * picks one of three body readers: by declared length, by chunks, or until the peer closes. They
 * share a Reader and append to response->body, with bodyLength marking the next free byte. Field
 * values and chunk-size lines pass through the one I/O buffer, so each is used up before the next
 * is fetched.
 */
#include "nhttp_internal.h"

#include "nhttp/nhttp_download.h"

#include <cstring>

namespace {

// Counts the NUL, so a value has at most 1023 characters; the I/O buffer that FieldValue fills
// must hold at least this many bytes.
constexpr s32 kValueLimit = 1024;

struct Reader {
    NHTTPRequest *request;
    s32 socket;
    NHTTPResponse *response;
};

// Takes one byte per receive so that nothing behind the blank line is consumed: the body readers
// start exactly there. The stale flag is set only when the peer closes before the first byte; a
// failed receive or a later close leaves it clear.
s32 ReceiveHeader(Reader &r, bool *stale)
{
    NHTTPResponse *response = r.response;
    response->headerLength = 0;
    u32 last4 = 0;
    for (s32 n = 0;; n++) {
        // Headers past the cap are refused before anything more is stored.
        if (n >= NHTTPi_HEADER_CAP) {
            return NHTTP_ERROR_HTTPPROTOCOL;
        }
        char byte = 0;
        s32 got = NHTTPi_SocRecv(r.request, r.socket, &byte, 1, 0);
        if (got <= 0) {
            *stale = n == 0 && got == 0;
            return NHTTP_ERROR_NETWORK;
        }
        if (!NHTTPi_StoreHeaderByte(response, n, byte)) {
            return NHTTP_ERROR_ALLOC;
        }
        // A sliding window of the last four bytes: CR LF CR LF gives 0x0D0A0D0A, and the stored
        // length includes those four.
        last4 = (last4 << 8) | static_cast<u8>(byte);
        if (last4 == 0x0D0A0D0A) {
            response->headerLength = n + 1;
            NHTTPi_Trace("NHTTP: header received\n");
            return NHTTP_ERROR_NONE;
        }
    }
}

bool StatusLineValid(const NHTTPResponse *response)
{
    // The shortest line that passes has 14 bytes: "HTTP/1.1 200" is 12, then CR LF. The status
    // digits sit at 9 to 11, so the search for the line end starts at 12.
    char line[14];
    if (response->headerLength < 14 || !NHTTPi_CopyOut(response, line, 0, 14)) {
        return false;
    }
    return NHTTPi_SameText(line, "HTTP/", 5) && line[8] == ' ' && HLXi_DlParseInt(line + 9, 3) >= 0 &&
        NHTTPi_FindLineEnd(response, 12) != -1;
}

// The field's value in the I/O buffer, NUL-terminated: its length, -1 when
// absent, -2 when longer than the buffer holds.
s32 FieldValue(const NHTTPResponse *response, const char *name, char **value)
{
    s32 at = 0;
    s32 length = NHTTPi_FindField(response, name, &at);
    if (length < 0) {
        return -1;
    }
    if (length > kValueLimit - 1) {
        return -2;
    }
    char *buffer = reinterpret_cast<char *>(NHTTPi_IoBuffer());
    NHTTPi_CopyOut(response, buffer, at, length);
    buffer[length] = '\0';
    *value = buffer;
    return length;
}

s32 ParseHeader(Reader &r, bool *keep, bool *chunked)
{
    const NHTTPResponse *response = r.response;
    if (!StatusLineValid(response)) {
        return NHTTP_ERROR_HTTPPROTOCOL;
    }
    char *value = nullptr;
    s32 length = FieldValue(response, "Content-Length", &value);
    if (length == -1) {
        NHTTPi_SetContentLength(r.request, -1);
    } else {
        // Empty (0) and oversized (-2) values become -1 here and end as a protocol error; only an
        // absent field stores -1 as the length, which makes NHTTPi_ReadReply choose another
        // reader.
        s32 parsed = length > 0 ? HLXi_DlParseInt(value, static_cast<u32>(length)) : -1;
        if (parsed < 0) {
            return NHTTP_ERROR_HTTPPROTOCOL;
        }
        NHTTPi_SetContentLength(r.request, parsed);
    }
    length = FieldValue(response, "Connection", &value);
    if (length == 0) {
        return NHTTP_ERROR_HTTPPROTOCOL;
    }
    // Counting 11 characters takes in the NUL, so only a value that is exactly Keep-Alive, in any
    // case, matches; "close" clears the flag.
    if (length > 0) {
        *keep = NHTTPi_SameText(value, "Keep-Alive", 11);
    } else if (length == -2) {
        *keep = false;
    } else {
        // Without the field the version decides: "1.1" gives 11 and keeps the connection, "1.0"
        // gives 10 and does not.
        char version[3] = {};
        NHTTPi_CopyOut(response, version, 5, 3);
        *keep = (version[0] - '0') * 10 + (version[2] - '0') > 10;
    }
    length = FieldValue(response, "Transfer-Encoding", &value);
    if (length == 0) {
        return NHTTP_ERROR_HTTPPROTOCOL;
    }
    *chunked = length > 0 && NHTTPi_SameText(value, "chunked", 8);
    NHTTPi_Trace("NHTTP: header parsed\n");
    return NHTTP_ERROR_NONE;
}

// Would wrap to a huge number if bodyLength passed the capacity, so the readers ask for no more
// than this.
u64 Room(const NHTTPResponse *response)
{
    return response->bodyCapacity - static_cast<u64>(response->bodyLength);
}

// The smaller of two limits, held to 0x40000000 so that the count fits an s32.
s32 Ask(u64 a, u64 b)
{
    u64 n = a < b ? a : b;
    return static_cast<s32>(n < 0x40000000 ? n : 0x40000000);
}

// With a length of 10 and a capacity of 4 it asks for 4 bytes, and once they are in, the full
// buffer ends it with BUFFULL. A length of 0 returns without touching the socket.
s32 ReadSized(Reader &r)
{
    NHTTPResponse *response = r.response;
    s32 total = r.request->contentLength;
    while (response->bodyLength < total) {
        if (Room(response) == 0) {
            return NHTTP_ERROR_BUFFULL;
        }
        s32 got = NHTTPi_SocRecv(r.request, r.socket, response->body + response->bodyLength,
            Ask(static_cast<u64>(total - response->bodyLength), Room(response)), 0);
        if (got <= 0) {
            return NHTTP_ERROR_NETWORK;
        }
        NHTTPi_SetBodyLength(response, response->bodyLength + got);
    }
    return NHTTP_ERROR_NONE;
}

s32 ReadToClose(Reader &r)
{
    NHTTPResponse *response = r.response;
    for (;;) {
        // A full buffer may hold the whole body exactly, so one more byte is tried: a close means
        // success, a byte means the body did not fit.
        if (Room(response) == 0) {
            char extra = 0;
            s32 got = NHTTPi_SocRecv(r.request, r.socket, &extra, 1, 0);
            return got == 0 ? NHTTP_ERROR_NONE : (got > 0 ? NHTTP_ERROR_BUFFULL : NHTTP_ERROR_NETWORK);
        }
        s32 got = NHTTPi_SocRecv(r.request, r.socket, response->body + response->bodyLength, Ask(Room(response), ~0ull), 0);
        if (got == 0) {
            return NHTTP_ERROR_NONE;
        }
        if (got < 0) {
            return NHTTP_ERROR_NETWORK;
        }
        NHTTPi_SetBodyLength(response, response->bodyLength + got);
    }
}

// Drops bytes up to and including a CR LF; a closed peer or a line past
// the header cap ends it with code 10.
s32 DropLine(Reader &r)
{
    char previous = 0;
    for (s32 n = 0; n < NHTTPi_HEADER_CAP; n++) {
        char byte = 0;
        if (NHTTPi_SocRecv(r.request, r.socket, &byte, 1, 0) <= 0) {
            return NHTTP_ERROR_NETWORK;
        }
        if (previous == '\r' && byte == '\n') {
            return NHTTP_ERROR_NONE;
        }
        previous = byte;
    }
    return NHTTP_ERROR_NETWORK;
}

// The chunk's size, or -1 when the text is empty or not hexadecimal.
s64 ChunkSize(const char *text, u32 length)
{
    u32 i = 0;
    while (i < length && text[i] == ' ') {
        i++;
    }
    s64 size = 0;
    u32 digits = 0;
    // Stops at a space, so "1A " gives 1 * 16 + 10 = 26. Leading zeros count towards the eight
    // digits.
    for (; i < length && text[i] != ' '; i++) {
        char c = text[i];
        s32 d = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1));
        if (d < 0 || ++digits > 8) {
            return -1;
        }
        size = size * 16 + d;
    }
    // Eight digits must start no higher than 7: the size stays positive.
    if (digits == 0 || size > 0x7FFFFFFF) {
        return -1;
    }
    return size;
}

// Reads one chunk-size line into the I/O buffer: its size, or a negative
// completion code.
s64 ReadChunkSize(Reader &r)
{
    char *line = reinterpret_cast<char *>(NHTTPi_IoBuffer());
    u32 length = 0;
    for (;;) {
        if (length == NHTTPi_IO_BUFFER_SIZE) {
            return -NHTTP_ERROR_HTTPPROTOCOL;
        }
        char byte = 0;
        // A closed peer sends no more: waiting on it would never end.
        if (NHTTPi_SocRecv(r.request, r.socket, &byte, 1, 0) <= 0) {
            return -NHTTP_ERROR_NETWORK;
        }
        // An extension follows the size: "1a;x=y" keeps "1a", and DropLine takes the rest of the
        // line with its CR LF.
        if (byte == ';') {
            if (DropLine(r) != NHTTP_ERROR_NONE) {
                return -NHTTP_ERROR_NETWORK;
            }
            break;
        }
        line[length++] = byte;
        if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n') {
            length -= 2;
            break;
        }
    }
    s64 size = ChunkSize(line, length);
    return size < 0 ? -NHTTP_ERROR_NETWORK : size;
}

s32 ReadChunked(Reader &r)
{
    NHTTPResponse *response = r.response;
    for (;;) {
        s64 size = ReadChunkSize(r);
        if (size < 0) {
            return static_cast<s32>(-size);
        }
        if (size == 0) {
            return DropLine(r);
        }
        while (size > 0) {
            if (Room(response) == 0) {
                return NHTTP_ERROR_NETWORK;
            }
            s32 got = NHTTPi_SocRecv(r.request, r.socket, response->body + response->bodyLength,
                Ask(static_cast<u64>(size), Room(response)), 0);
            if (got <= 0) {
                return NHTTP_ERROR_NETWORK;
            }
            NHTTPi_SetBodyLength(response, response->bodyLength + got);
            size -= got;
        }
        // Takes the two bytes behind the chunk's data. Left unread, they would reach ReadChunkSize
        // as an empty size line, which it refuses.
        char end[2];
        for (char &byte : end) {
            if (NHTTPi_SocRecv(r.request, r.socket, &byte, 1, 0) <= 0) {
                return NHTTP_ERROR_NETWORK;
            }
        }
    }
}

} // namespace

s32 NHTTPi_ReadReply(NHTTPRequest *request, s32 socket, bool *keep, bool *stale)
{
    Reader r { request, socket, request->response };
    *keep = false;
    *stale = false;
    s32 code = ReceiveHeader(r, stale);
    if (code != NHTTP_ERROR_NONE) {
        return code;
    }
    bool chunked = false;
    code = ParseHeader(r, keep, &chunked);
    // A HEAD reply ends with its header even when it declares a length, so no body is awaited.
    if (code != NHTTP_ERROR_NONE || request->method == NHTTP_METHOD_HEAD) {
        return code;
    }
    if (request->contentLength >= 0) {
        return ReadSized(r);
    }
    if (chunked) {
        return ReadChunked(r);
    }
    // Delimited by the close: nothing is left to keep.
    *keep = false;
    return ReadToClose(r);
}
