#pragma once
// The kit's base64 encoder in the URL-safe alphabet ('-' for 62, '_' for
// 63) with '=' padding, for values carried in a URL's query.
//
// Any thread. Sources: kit_base64.cpp.
#include "zul/types.h"

// Characters for n bytes: 4 x ceil(n / 3).
u32 KitBase64_EncodedLength(u32 length);
// Writes the text and a NUL; returns its length, or 0 (out untouched) when
// it and the NUL do not fit capacity.
u32 KitBase64_EncodeUrl(const void *data, u32 length, char *out, u32 capacity);
