/*
 * Builds a synthetic cartridge image in memory, together with the files and directories an
 * unpacker is expected to get out of it. Callers fill the program blocks, the overlays and a
 * directory tree, then call Build, which numbers the directories, hands out file ids, writes the
 * name table and lays the blocks out one after another. Offsets are known only once a block is
 * appended, so the file table and the header fields are patched into the image afterwards. The
 * layout and expected outputs are members renewed by Build, so they describe the tree as it was at
 * the latest call.
 */
#include "support/rom_image_builder.h"

#include <cstring>
#include <stdexcept>

namespace test {

namespace {

constexpr u32 kHeaderSize = 0x4000;
constexpr u32 kSignatureSize = 0x88;
constexpr u32 kOverlayEntrySize = 32;

// The padding is 0xEE rather than zero, so a reader that runs past the end of a block picks up
// visibly foreign bytes.
void AlignTo(Bytes &image, size_t alignment)
{
    while (image.size() % alignment != 0) {
        image.push_back(0xEE);
    }
}

// Returns the offset after padding: an image of 0x4021 bytes first grows to 0x4030, and that is
// the result. Empty data still gets an aligned offset, which the next block then shares.
u32 Append(Bytes &image, const Bytes &data)
{
    AlignTo(image, 16);
    u32 offset = static_cast<u32>(image.size());
    image.insert(image.end(), data.begin(), data.end());
    return offset;
}

struct NumberedDir {
    RomDir *dir;
    std::string path; // "" for the root, else "a/b"
    u16 id;
    u16 parentId;
};

// Walks depth first, parent before children, so the entry at index i of out has id 0xF000 + i.
// Build relies on this to find a directory's record in the name table. In StandardRom the root is
// 0xF000, data 0xF001, Sound 0xF002, deep 0xF003 and EmptyDir 0xF004.
void Number(RomDir &dir, const std::string &path, u16 parentId, std::vector<NumberedDir> &out)
{
    u16 id = static_cast<u16>(0xF000 + out.size());
    out.push_back({ &dir, path, id, parentId });
    for (RomEntry &entry : dir.entries) {
        if (entry.kind == RomEntry::kDirectory) {
            Number(*entry.dir, path.empty() ? entry.name : path + "/" + entry.name, id, out);
        }
    }
}

std::string Join(const std::string &path, const std::string &name)
{
    return path.empty() ? name : path + "/" + name;
}

} // namespace

// Returns this directory, so calls can be chained to add siblings.
RomDir &RomDir::AddFile(const std::string &name, Bytes data)
{
    entries.push_back({ RomEntry::kFile, name, std::move(data), nullptr });
    return *this;
}

// Returns the new child, not this directory, so a chained call goes one level down. The child
// lives on the heap and the reference stays good while more entries are added here.
RomDir &RomDir::AddDir(const std::string &name)
{
    entries.push_back({ RomEntry::kDirectory, name, {}, std::make_shared<RomDir>() });
    return *entries.back().dir;
}

// Marks the point where the expected outputs of this directory end. Build still numbers the
// entries after it and writes them to the image.
RomDir &RomDir::AddReserved()
{
    entries.push_back({ RomEntry::kReserved, "", {}, nullptr });
    return *this;
}

RomImageBuilder::RomImageBuilder()
    : arm9(PatternBytes(0x300, 9))
    , arm7(PatternBytes(0x180, 7))
{
}

// A linear congruential generator on wrapping 32-bit arithmetic: the same seed gives the same
// bytes on every run, and a shorter block is a prefix of a longer one with that seed.
Bytes PatternBytes(size_t length, unsigned seed)
{
    Bytes bytes(length);
    u32 state = seed * 2654435761u + 12345;
    for (size_t i = 0; i < length; i++) {
        state = state * 1103515245u + 24691;
        bytes[i] = static_cast<unsigned char>(state >> 16);
    }
    return bytes;
}

// Any version not listed, 1 included, gets the shortest length.
u32 BannerLength(u16 version)
{
    switch (version) {
    case 0x0002:
        return 0x940;
    case 0x0003:
        return 0xA40;
    case 0x0103:
        return 0x23C0;
    default:
        return 0x840;
    }
}

// Little-endian. The bytes must already exist: at() throws instead of growing the block.
void PutU16(Bytes &bytes, size_t offset, u16 value)
{
    bytes.at(offset) = static_cast<unsigned char>(value);
    bytes.at(offset + 1) = static_cast<unsigned char>(value >> 8);
}

void PutU32(Bytes &bytes, size_t offset, u32 value)
{
    for (int i = 0; i < 4; i++) {
        bytes.at(offset + i) = static_cast<unsigned char>(value >> (8 * i));
    }
}

u32 GetU32(const Bytes &bytes, size_t offset)
{
    // Each byte is widened to u32 before the shift; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return u32 { bytes.at(offset) } | u32 { bytes.at(offset + 1) } << 8 | u32 { bytes.at(offset + 2) } << 16
        | u32 { bytes.at(offset + 3) } << 24;
}

// Throws std::invalid_argument on a bad entry name. That happens while the name table is made,
// when the layout and expected outputs are already reset but the image is still the earlier one.
Bytes RomImageBuilder::Build()
{
    layout_ = RomLayout {};
    files_.clear();
    directories_.clear();

    std::vector<NumberedDir> dirs;
    Number(root, "", static_cast<u16>(0), dirs);

    // File ids: overlays first, then each directory's files in table order.
    std::map<u16, const Bytes *> fileData;
    u16 nextId = 0;
    // The paths use the overlay's own id, which is separate from its file id: in StandardRom
    // overlay9_123.bin has file id 2.
    for (auto *side : { &overlays9, &overlays7 }) {
        const char *folder = side == &overlays9 ? "overlay9" : "overlay7";
        for (const RomOverlay &overlay : *side) {
            std::string path = std::string(folder) + "/" + folder + "_" + std::to_string(overlay.id) + ".bin";
            layout_.fileIds[path] = nextId;
            fileData[nextId] = &overlay.data;
            nextId++;
        }
    }
    std::map<u16, u16> firstFileIds;
    for (const NumberedDir &d : dirs) {
        // A directory can set its own first id, and numbering goes on from there for the
        // directories that follow. Skipped ids keep zero entries in the file table.
        if (d.dir->firstFileId) {
            nextId = *d.dir->firstFileId;
        }
        firstFileIds[d.id] = nextId;
        // Only the directory's own files are counted, so they get consecutive ids even with
        // subdirectories between them. In StandardRom the overlays take 0 to 3, readme.txt 4 and
        // zeta.dat 5, and only then does data start at 6.
        for (const RomEntry &entry : d.dir->entries) {
            if (entry.kind == RomEntry::kFile) {
                layout_.fileIds[Join(d.path, entry.name)] = nextId;
                fileData[nextId] = &entry.data;
                nextId++;
            }
        }
    }

    // Name table: the directory records, then every sub-table.
    Bytes fnt(dirs.size() * 8, 0);
    for (const NumberedDir &d : dirs) {
        // The sub-table starts where the table ends so far. With StandardRom's five directories
        // the records take 40 bytes, so the root's sub-table is at 40; it is 39 bytes long, which
        // puts the next at 79.
        u32 subOffset = static_cast<u32>(fnt.size());
        size_t record = (d.id & 0xFFF) * 8u;
        PutU32(fnt, record, subOffset);
        PutU16(fnt, record + 4, firstFileIds[d.id]);
        // The root has no parent, so its field holds the number of directories instead.
        PutU16(fnt, record + 6, d.path.empty() ? static_cast<u16>(dirs.size()) : d.parentId);
        layout_.directoryIds[d.path] = d.id;
        layout_.subTableOffsets[d.id] = subOffset;
        for (const RomEntry &entry : d.dir->entries) {
            if (entry.kind == RomEntry::kReserved) {
                fnt.push_back(0x80);
                continue;
            }
            // The length shares its byte with the directory flag 0x80, which leaves seven bits.
            // Length 0 would read as the end of the table for a file, or as the reserved byte for
            // a directory.
            if (entry.name.empty() || entry.name.size() > 127) {
                throw std::invalid_argument("name length must be 1-127");
            }
            bool isDir = entry.kind == RomEntry::kDirectory;
            fnt.push_back(static_cast<unsigned char>(entry.name.size() | (isDir ? 0x80 : 0)));
            fnt.insert(fnt.end(), entry.name.begin(), entry.name.end());
            if (isDir) {
                u16 childId = 0;
                // Matched by address, since names may repeat in different directories.
                for (const NumberedDir &c : dirs) {
                    if (c.dir == entry.dir.get()) {
                        childId = c.id;
                    }
                }
                fnt.push_back(static_cast<unsigned char>(childId));
                fnt.push_back(static_cast<unsigned char>(childId >> 8));
            }
        }
        fnt.push_back(0);
    }

    // Image: header, programs, tables, icon block, file data, signature.
    image_.assign(kHeaderSize, 0);
    Bytes headerPattern = PatternBytes(kHeaderSize, 1);
    std::memcpy(image_.data(), headerPattern.data(), kHeaderSize);
    // Eighteen bytes: eleven letters, the embedded zero and six more letters, without the
    // literal's own terminator.
    std::memcpy(image_.data(), "ZULTESTGAME\0ABCDEF", 18);
    // Fields in this range that are not patched below must read as zero, not as pattern bytes.
    for (size_t i = 0x20; i < 0x90; i++) {
        image_[i] = 0;
    }

    layout_.arm9Offset = Append(image_, arm9);
    layout_.arm7Offset = Append(image_, arm7);
    Bytes ovt9(overlays9.size() * kOverlayEntrySize, 0);
    Bytes ovt7(overlays7.size() * kOverlayEntrySize, 0);
    for (auto [side, table] : { std::pair { &overlays9, &ovt9 }, std::pair { &overlays7, &ovt7 } }) {
        const char *folder = side == &overlays9 ? "overlay9" : "overlay7";
        for (size_t i = 0; i < side->size(); i++) {
            const RomOverlay &overlay = (*side)[i];
            // Must be spelled as in the file id loop above; an unknown path would be inserted here
            // with id 0 without any error.
            std::string path = std::string(folder) + "/" + folder + "_" + std::to_string(overlay.id) + ".bin";
            PutU32(*table, i * kOverlayEntrySize, overlay.id);
            PutU32(*table, i * kOverlayEntrySize + 4, 0x02000000 + static_cast<u32>(i) * 0x1000);
            PutU32(*table, i * kOverlayEntrySize + 8, static_cast<u32>(overlay.data.size()));
            PutU32(*table, i * kOverlayEntrySize + 0x18, layout_.fileIds[path]);
        }
    }
    layout_.ovt9Offset = Append(image_, ovt9);
    layout_.ovt9Size = static_cast<u32>(ovt9.size());
    layout_.ovt7Offset = Append(image_, ovt7);
    layout_.ovt7Size = static_cast<u32>(ovt7.size());
    layout_.fntOffset = Append(image_, fnt);
    layout_.fntSize = static_cast<u32>(fnt.size());

    // Sized by the highest id, not by the number of files, because ids can have gaps.
    // StandardRom's highest is 10, so it has 11 entries, 88 bytes.
    u32 fatEntries = fileData.empty() ? 0 : static_cast<u32>(fileData.rbegin()->first) + 1;
    Bytes fat(fatEntries * 8u, 0);
    // Appended as zeros to reserve the room; the file offsets are not known until the data is
    // placed after it.
    layout_.fatOffset = Append(image_, fat);
    layout_.fatSize = static_cast<u32>(fat.size());

    if (bannerVersion != 0) {
        // The block has the longest length whatever the version, so a reader must take the length
        // from the version to stop at the right place.
        Bytes banner = PatternBytes(0x23C0, 5);
        PutU16(banner, 0, bannerVersion);
        layout_.bannerOffset = Append(image_, banner);
    }
    // The map gives the files in id order. The end offset excludes padding, and an empty file has
    // equal start and end.
    for (const auto &[id, data] : fileData) {
        u32 start = Append(image_, *data);
        PutU32(image_, layout_.fatOffset + id * 8u, start);
        PutU32(image_, layout_.fatOffset + id * 8u + 4, start + static_cast<u32>(data->size()));
    }
    layout_.signatureOffset = Append(image_, PatternBytes(kSignatureSize, 8));

    PutU32(image_, 0x20, layout_.arm9Offset);
    PutU32(image_, 0x2C, static_cast<u32>(arm9.size()));
    PutU32(image_, 0x30, layout_.arm7Offset);
    PutU32(image_, 0x3C, static_cast<u32>(arm7.size()));
    PutU32(image_, 0x40, layout_.fntOffset);
    PutU32(image_, 0x44, layout_.fntSize);
    PutU32(image_, 0x48, layout_.fatOffset);
    PutU32(image_, 0x4C, layout_.fatSize);
    PutU32(image_, 0x50, layout_.ovt9Offset);
    PutU32(image_, 0x54, layout_.ovt9Size);
    PutU32(image_, 0x58, layout_.ovt7Offset);
    PutU32(image_, 0x5C, layout_.ovt7Size);
    PutU32(image_, 0x68, layout_.bannerOffset);
    PutU32(image_, 0x80, layout_.signatureOffset);

    // The outputs, for the tests to compare against.
    auto slice = [&](u32 offset, u32 length) {
        return Bytes(image_.begin() + offset, image_.begin() + offset + length);
    };
    // Sliced only now, after the fields have been patched; the same holds for fat.bin, as the
    // local fat is still all zeros.
    files_["header.bin"] = slice(0, kHeaderSize);
    files_["arm9.bin"] = arm9;
    files_["arm7.bin"] = arm7;
    files_["arm9ovt.bin"] = ovt9;
    files_["arm7ovt.bin"] = ovt7;
    files_["banner.bin"] = bannerVersion == 0 ? Bytes {} : slice(layout_.bannerOffset, BannerLength(bannerVersion));
    files_["fnt.bin"] = fnt;
    files_["fat.bin"] = slice(layout_.fatOffset, layout_.fatSize);
    files_["rsasig.bin"] = slice(layout_.signatureOffset, kSignatureSize);
    // Expected even when there are no overlays.
    directories_.insert("overlay9");
    directories_.insert("overlay7");
    for (auto *side : { &overlays9, &overlays7 }) {
        const char *folder = side == &overlays9 ? "overlay9" : "overlay7";
        for (const RomOverlay &overlay : *side) {
            files_[std::string(folder) + "/" + folder + "_" + std::to_string(overlay.id) + ".bin"] = overlay.data;
        }
    }
    // The tree as far as each directory's reserved byte.
    std::vector<std::pair<const RomDir *, std::string>> pending { { &root, "" } };
    while (!pending.empty()) {
        // Copied out before the pop, and before the pushes below can move the stack's storage.
        auto [dir, path] = pending.back();
        pending.pop_back();
        for (const RomEntry &entry : dir->entries) {
            // A directory after the reserved byte is never pushed, so its whole subtree is left
            // out too.
            if (entry.kind == RomEntry::kReserved) {
                break;
            }
            std::string child = Join(path, entry.name);
            if (entry.kind == RomEntry::kFile) {
                files_[child] = entry.data;
            } else {
                directories_.insert(child);
                pending.push_back({ entry.dir.get(), child });
            }
        }
    }
    return image_;
}

std::map<std::string, Bytes> RomImageBuilder::ExpectedFiles() const
{
    return files_;
}

std::set<std::string> RomImageBuilder::ExpectedDirectories() const
{
    return directories_;
}

// Covers the edge cases in one tree: gaps in overlay ids, sizes that are not multiples of 16, an
// empty file, an empty directory, nesting, and files listed after a subdirectory.
RomImageBuilder StandardRom()
{
    RomImageBuilder rom;
    rom.overlays9 = { { 0, PatternBytes(0x40, 100) }, { 7, PatternBytes(0x21, 107) }, { 123, PatternBytes(3, 223) } };
    rom.overlays7 = { { 0, PatternBytes(0x10, 300) } };
    rom.root.AddFile("readme.txt", PatternBytes(17, 1000));
    RomDir &data = rom.root.AddDir("data");
    data.AddFile("Alpha.BIN", PatternBytes(0x123, 1001));
    data.AddFile("empty.bin", {});
    RomDir &sound = data.AddDir("Sound");
    sound.AddFile("bgm.sdat", PatternBytes(0x200, 1002));
    RomDir &deep = sound.AddDir("deep");
    deep.AddFile("leaf.bin", PatternBytes(5, 1003));
    data.AddFile("omega.narc", PatternBytes(0x80, 1004));
    rom.root.AddDir("EmptyDir");
    rom.root.AddFile("zeta.dat", PatternBytes(9, 1005));
    return rom;
}

} // namespace test
