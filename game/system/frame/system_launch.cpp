/*
 * Restarts the machine into another program image, whose length must be recorded first because
 * nothing after the reset runs.
 */
#include "game/system/frame/system.h"

#include "fs/fs_file.h"
#include "os/startup/os_reset.h"

s32 System_LaunchFileAndReset(const char *path)
{
    FsFile file;
    FS_InitFile(&file);
    if (!FS_OpenFile(&file, path)) {
        return 0;
    }
    OS_SetBootImageLength(FS_GetFileLength(&file));
    FS_CloseFile(&file);
    OS_ResetSystem(0);
}
