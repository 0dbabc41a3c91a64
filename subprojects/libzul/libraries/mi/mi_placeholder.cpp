// Keeps the memory library a target while its sources are being written.
