/*
 * The container is laid out front to back in one growing vector, and each block's offset is noted
 * just before its tag is appended. Member positions are worked out while the allocation records
 * are written and used again to copy the data, so records and image agree.
 */
#include "support/archive_builder.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace test {

namespace {

constexpr u32 kHeaderSize = 16;
constexpr u32 kNamePayload = 8;

void AppendTag(std::vector<u8> &bytes, const char *tag)
{
    bytes.insert(bytes.end(), tag, tag + 4);
}

void AppendU32(std::vector<u8> &bytes, u32 value)
{
    // The vector grows first so that the four bytes exist when the value is stored.
    bytes.resize(bytes.size() + 4);
    PutU32(bytes, bytes.size() - 4, value);
}

} // namespace

std::vector<u8> BuildArchive(const std::vector<std::vector<u8>> &members, ArchiveLayout *layout)
{
    ArchiveLayout placed;
    std::vector<u8> bytes(kHeaderSize, 0);
    const char magic[] = "TESTARCH";
    std::copy(magic, magic + 8, bytes.begin());
    // The total size is unknown until the image block is in, so this holds zero until the end.
    PutU32(bytes, 8, 0);
    PutU16(bytes, 12, kHeaderSize);
    PutU16(bytes, 14, 3);
    placed.headerSize = kHeaderSize;

    placed.allocationOffset = static_cast<u32>(bytes.size());
    u32 count = static_cast<u32>(members.size());
    AppendTag(bytes, "ALLO");
    // The 12 covers tag, size and count word; two members give 28.
    AppendU32(bytes, 12 + 8 * count);
    bytes.resize(bytes.size() + 4);
    PutU16(bytes, bytes.size() - 4, static_cast<u16>(count));
    u32 start = 0;
    std::vector<u32> starts;
    for (const auto &member : members) {
        starts.push_back(start);
        AppendU32(bytes, start);
        // The end is the true, unpadded one, and only the next start is rounded up. Members of 5
        // and 3 bytes get records 0-5 and 8-11, and the image data takes 12 bytes.
        AppendU32(bytes, start + static_cast<u32>(member.size()));
        start += (static_cast<u32>(member.size()) + 3) & ~3u;
    }

    placed.nameOffset = static_cast<u32>(bytes.size());
    AppendTag(bytes, "NAME");
    AppendU32(bytes, 8 + kNamePayload);
    bytes.resize(bytes.size() + kNamePayload, 0);

    placed.imageOffset = static_cast<u32>(bytes.size());
    AppendTag(bytes, "IMGE");
    AppendU32(bytes, 8 + start);
    u32 data = static_cast<u32>(bytes.size());
    // Zero filling here supplies the padding between members.
    bytes.resize(bytes.size() + start, 0);
    for (size_t i = 0; i < members.size(); i++) {
        std::copy(members[i].begin(), members[i].end(), bytes.begin() + data + starts[i]);
        placed.memberOffsets.push_back(data + starts[i]);
    }
    PutU32(bytes, 8, static_cast<u32>(bytes.size()));
    if (layout != nullptr) {
        *layout = placed;
    }
    return bytes;
}

void WriteDataFile(const std::string &path, const std::vector<u8> &bytes)
{
    std::filesystem::path file(path);
    // A bare file name has no parent, so there is no directory to make.
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open shows up here too, as the stream stays in its failed state through the write.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace test
