#pragma once
// The data tree as a whole: a generation that moves whenever its files
// are written, removed or replaced, or the working directory changes.
// Readers that keep copies of data files compare the generation they read
// them under with the current one and read again when it moved. The
// chooser's extraction notes itself; a writer outside the program (a test
// building a tree) makes the note.
//
// Sources: fs_file.cpp.
#include "zul/types.h"

void FS_NoteDataTreeChanged();
u32 FS_GetDataTreeGeneration();
