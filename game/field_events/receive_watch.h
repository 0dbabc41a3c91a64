#pragma once
// The player receives the watch: the lower screen fades to black, its frame
// is taken down, the watch's saved flags gain the owned bit, the lower
// screen is made again (now with the watch device) and fades back in, each
// fade 4 frames. Runs as a child of the running field task; a fade that is
// never stepped (no main loop) ends its wait a frame after its length. Without a running task,
// or from one already waiting on a child, nothing happens.
//
// Sources: receive_watch.cpp.

struct FieldTask;

void FieldTask_CallReceiveWatch(FieldTask *task);
