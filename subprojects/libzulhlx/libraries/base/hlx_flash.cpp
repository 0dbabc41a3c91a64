/*
 * Keeps the firmware image behind one shared stdio handle, sFile, which reads and writes both go
 * through. A read takes whatever handle is open, while a write first closes it and reopens for
 * update, because the handle may be the read-only one left by HLXi_FlashFinish. A verified write
 * repeats the write and read pair until the bytes match or its tries run out.
 */
#include "base/hlx_flash.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

FILE *sFile;
s32 sFaults;
u32 sWrites;

bool CreateFile()
{
    // O_EXCL makes this fail rather than overwrite a file that already exists.
    const int fd = open(HLX_FLASH_PATH, O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd < 0) {
        return false;
    }
    std::vector<u8> image(HLX_FLASH_NEW_SIZE, 0);
    // Low byte first: 0x7FC0 puts 0xC0 at 0x20 and 0x7F at 0x21.
    image[HLX_FLASH_HEADER_AT] = static_cast<u8>(HLX_FLASH_NEW_HEADER_WORD);
    image[HLX_FLASH_HEADER_AT + 1] = static_cast<u8>(HLX_FLASH_NEW_HEADER_WORD >> 8);
    size_t done = 0;
    while (done < image.size()) {
        const ssize_t n = write(fd, image.data() + done, image.size() - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    // A partly written image is removed, or the next open would accept the short file.
    if (done != image.size()) {
        unlink(HLX_FLASH_PATH);
        return false;
    }
    return true;
}

bool Open(const char *mode)
{
    // An open handle is kept whatever its mode, so a caller that needs another mode closes it
    // first.
    if (sFile != nullptr) {
        return true;
    }
    sFile = std::fopen(HLX_FLASH_PATH, mode);
    if (sFile == nullptr && errno == ENOENT && CreateFile()) {
        sFile = std::fopen(HLX_FLASH_PATH, mode);
    }
    return sFile != nullptr;
}

bool Seek(s64 offset)
{
    return offset >= 0 && std::fseek(sFile, static_cast<long>(offset), SEEK_SET) == 0;
}

} // namespace

u32 HLXi_FlashRead(s64 offset, void *data, u32 size)
{
    if (!Open("rb+") || !Seek(offset)) {
        return 0;
    }
    return std::fread(data, 1, size, sFile) == size ? 1 : 0;
}

u32 HLXi_FlashWrite(s64 offset, const void *data, u32 size)
{
    // The write-enable command: the file reopened for update.
    HLXi_FlashClose();
    if (!Open("rb+") || !Seek(offset)) {
        return 0;
    }
    // Counts attempts that got past the seek, so each retry of a verified write adds one.
    sWrites++;
    const void *page = data;
    std::vector<u8> damaged;
    if (sFaults != 0) {
        damaged.assign(static_cast<const u8 *>(data), static_cast<const u8 *>(data) + size);
        if (!damaged.empty()) {
            damaged[0] ^= 0xFF;
        }
        page = damaged.data();
        // A positive count runs down to 0; a negative one stays and damages each write until it is
        // set again.
        if (sFaults > 0) {
            sFaults--;
        }
    }
    const bool written = std::fwrite(page, 1, size, sFile) == size && std::fflush(sFile) == 0;
    return written ? 1 : 0;
}

u32 HLXi_FlashVerifiedWrite(s64 offset, const void *data, u32 size, void *readBack)
{
    for (u32 attempt = 0; attempt < HLX_FLASH_VERIFY_TRIES; attempt++) {
        if (HLXi_FlashWrite(offset, data, size) != 0 && HLXi_FlashRead(offset, readBack, size) != 0
            && std::memcmp(data, readBack, size) == 0) {
            return 1;
        }
    }
    return 0;
}

void HLXi_FlashFinish()
{
    HLXi_FlashClose();
    Open("rb");
}

void HLXi_FlashClose()
{
    if (sFile != nullptr) {
        std::fclose(sFile);
        sFile = nullptr;
    }
}

void HLXi_SetFlashWriteFaultForTests(s32 count)
{
    sFaults = count;
}

u32 HLXi_GetFlashWriteCountForTests()
{
    return sWrites;
}
