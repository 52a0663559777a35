// One capture from parsed options: finds the data, opens the session and the outputs, runs the
// show over the chosen range and writes the video, the still, the sound or the benchmark.
#pragma once
#include "capture_options.h"

// The process's exit status: 0 on success, 1 on a failure (reported on standard error).
int RunCapture(const CaptureOptions& options);
// Changes to the directory holding demo.qxd: `dataDir` when given, else the current directory,
// else the installed data or the program's own directory. False when none holds it.
bool FindShowData(const std::string& dataDir, std::string* error);
// Estimated show time in ms from the start to a position, from the modules' lengths (for the
// progress bar); `end` true for the end of the show.
double EstimateShowMs(const ShowPosition& p, bool end);
