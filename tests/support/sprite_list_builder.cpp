/*
 * Writes each row's fields as 32-bit words in the row's own order, negative values in two's
 * complement.
 */
#include "support/sprite_list_builder.h"

#include "support/g2d_file_builder.h"

namespace test {

std::vector<u8> ResourceListFile(u32 type, const std::vector<ResourceListRow> &rows, bool terminated)
{
    ByteWriter writer;
    writer.U32(type);
    for (const ResourceListRow &row : rows) {
        for (s32 value : { row.archive, row.member, row.compressed, row.id, row.vramType, row.paletteCount }) {
            writer.U32(static_cast<u32>(value));
        }
    }
    if (terminated) {
        // The end row has full width: -2 and five zero words are 6 * 4 = 24 bytes.
        writer.U32(static_cast<u32>(-2));
        for (int i = 0; i < 5; i++) {
            writer.U32(0);
        }
    }
    return writer.Data();
}

std::vector<u8> HeaderListFile(const std::vector<HeaderListRow> &rows, bool terminated)
{
    ByteWriter writer;
    for (const HeaderListRow &row : rows) {
        for (s32 value : row) {
            writer.U32(static_cast<u32>(value));
        }
    }
    if (terminated) {
        // Here -2 and seven zero words make 8 * 4 = 32 bytes.
        writer.U32(static_cast<u32>(-2));
        for (int i = 0; i < 7; i++) {
            writer.U32(0);
        }
    }
    return writer.Data();
}

} // namespace test
