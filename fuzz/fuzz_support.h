// What the fuzz targets share: a private scratch folder to run in (the archive, loose members
// and the settings file are all looked up by path), whole-file writes, and the check that
// stops a run when a target's own expectation fails.
#pragma once
#include <cstddef>
#include <cstdint>

// Creates a private folder (under /dev/shm when it exists, else $TMPDIR or /tmp), makes it the
// current directory and removes it with its files at exit. Returns its path.
// NOTE: the path stays valid for the whole process.
const char* FuzzEnterScratchDir();

// Writes `size` bytes to `path`, replacing the file. False when that fails.
bool FuzzWriteFile(const char* path, const uint8_t* data, size_t size);

// Stops the process with a message on stderr when `ok` is false (a finding, like a sanitizer's).
void FuzzCheck(bool ok, const char* what);
