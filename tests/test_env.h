// The test programs' environment: set and cleared the way the platform the tests run on does it
// (test_env.cpp on POSIX, windows/test_env_windows.cpp on Windows).
#pragma once

// Sets an environment variable for this process, replacing any value it had.
void TestEnvSet(const char* name, const char* value);
// Removes an environment variable from this process.
void TestEnvClear(const char* name);
