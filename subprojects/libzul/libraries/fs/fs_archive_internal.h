#pragma once
// What the parts of the file system module share among themselves.
#include "fs/fs_archive.h"

#include <cstdio>
#include <string>

// A data-tree file for reading, tried as given and then in lower case;
// null when neither opens or the path names a directory.
FILE *FSi_OpenDataFile(const char *path);

// Runs a command on the file's archive (see fs_archive.cpp). True when it
// was queued (no wait) or ended with success (wait).
bool FSi_SendCommand(FsFile *file, u32 command, bool wait);
// The archive's own handling of a command.
u32 FSi_RunBuiltinCommand(FsFile *file, u32 command);
// Reads the tables through the archive's table reader.
u32 FSi_ReadTable(FsArchive *archive, void *buffer, u32 position, u32 length);
// The path of a file id inside its archive ("a/b.bin"), from the name table.
bool FSi_FindFilePath(FsArchive *archive, u32 fileId, std::string *path);
// The current directory of the current archive.
u32 FSi_GetCurrentDirectory();
void FSi_SetCurrentDirectory(FsArchive *archive, u32 directory);
// Empties both processors' attached overlay tables.
void FSi_ClearOverlayTables();
