#pragma once
// What this process has used so far, for tests and benchmarks that bound a
// step's work: processor time (whatever else the machine runs) and the
// memory lines of /proc/self/status.
namespace test {

// User and system time of this process so far, in seconds.
double ProcessCpuSeconds();

// A line of /proc/self/status such as "VmRSS:" or "VmHWM:" (the peak since
// "5" was written to /proc/self/clear_refs) in KiB, 0 when absent: how a
// child measures the memory a step takes.
unsigned long long ProcessStatusKiB(const char *field);

} // namespace test
