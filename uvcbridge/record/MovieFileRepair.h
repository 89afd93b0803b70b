// Movies that a write error, a crash or a kill left as fragments: cut back to
// the last complete fragment and turned into ordinary movies.
#pragma once

#include <string>

// Keeps every complete top-level box and drops a fragment header ("moof")
// whose data box did not make it; returns false when the file cannot be read
// or cut.
bool CutToCompleteFragments(const std::string& path);

// True for a movie still in fragments: one whose recording never finished.
bool IsUnfinishedMovie(const std::string& path);

enum class MovieRepair {
    NotNeeded,     // not a movie in fragments
    Repaired,      // now an ordinary movie of its complete fragments
    RemovedEmpty,  // not one complete frame: the file is gone
    Failed,        // left as it was (cannot be read, or no room for the copy)
};

// Cuts an unfinished movie to its complete fragments and writes its header.
MovieRepair RepairUnfinishedMovie(const std::string& path);
