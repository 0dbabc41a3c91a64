/*
 * Packs each request's arguments into a body and passes it with its code to GDS_SendRequest. The
 * bodies can live on the stack because that call copies them into its own frame before it returns.
 * The response buffer is written later by the worker and must stay alive until the request ends.
 */
#include "lib/gds/gds.h"

#include <cstring>

// Each body is laid out byte by byte (little-endian) and sent with its
// code's fixed size.
namespace {

constexpr u32 k21000Record = 540; // profile and box snapshot with its check value

// The -1 makes GDS_SendRequest take the code's body size from the size table, so body must hold at
// least that many bytes; null passes only for a code whose body size is 0.
s32 Send(s32 code, const u8 *body, void *response)
{
    return GDS_SendRequest(code, body, response, -1);
}

// 16-bit 0, 16-bit 0, 4 zero bytes, the value.
s32 SendCounted(s32 code, u32 value, void *response)
{
    u8 body[12] = {};
    GDS_WriteU32(body + 8, value);
    return Send(code, body, response);
}

s32 Send23001Form(u16 form, u32 value, void *response)
{
    u8 body[28] = {};
    GDS_WriteU16(body, form);
    GDS_WriteU32(body + 12, value);
    return Send(23001, body, response);
}

} // namespace

s32 GDS_Request20000(const void *record, void *response)
{
    return Send(20000, static_cast<const u8 *>(record), response);
}

s32 GDS_Request20001(u32 value, void *response)
{
    return SendCounted(20001, value, response);
}

s32 GDS_Request21000(u64 value, const void *record, void *response)
{
    // Needs no clearing: the value fills bytes 0-7 and the record bytes 8-547.
    u8 body[8 + k21000Record];
    GDS_WriteU64(body, value);
    std::memcpy(body + 8, record, k21000Record);
    return Send(21000, body, response);
}

s32 GDS_Request21001(u32 value, void *response)
{
    return SendCounted(21001, value, response);
}

s32 GDS_Request22000(void *response)
{
    return Send(22000, nullptr, response);
}

s32 GDS_Request22001(const void *record, void *response)
{
    return Send(22001, static_cast<const u8 *>(record), response);
}

s32 GDS_Request23000(const void *record, void *response)
{
    return Send(23000, static_cast<const u8 *>(record), response);
}

s32 GDS_Request23001(const void *record, void *response)
{
    // The form word stays 0 here and the record takes bytes 4-19; forms 1 and 2 put their value at
    // byte 12 instead.
    u8 body[28] = {};
    std::memcpy(body + 4, record, 16);
    return Send(23001, body, response);
}

s32 GDS_Request23001Form1(u32 value, void *response)
{
    return Send23001Form(1, value, response);
}

s32 GDS_Request23001Form2(u32 value, void *response)
{
    return Send23001Form(2, value, response);
}

s32 GDS_Request23002(u64 id, u32 value, void *response)
{
    u8 body[12];
    GDS_WriteU64(body, id);
    GDS_WriteU32(body + 8, value);
    return Send(23002, body, response);
}

s32 GDS_Request23003(u64 id, void *response)
{
    u8 body[8];
    GDS_WriteU64(body, id);
    return Send(23003, body, response);
}
