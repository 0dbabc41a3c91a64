#pragma once
// Stored records checked byte by byte: each listed offset holds its value,
// a mismatch reported with its offset. Header-only.
#include "zul/types.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace test {

struct RecordByte {
    u32 offset;
    u8 value;
};

inline void ExpectRecordBytes(const u8 *bytes, std::initializer_list<RecordByte> expected)
{
    for (const RecordByte &e : expected) {
        EXPECT_EQ(bytes[e.offset], e.value) << "offset " << e.offset;
    }
}

} // namespace test
