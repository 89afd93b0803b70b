// Cuts a fragmented movie that a write error left unfinished back to its
// last complete fragment, so that players can open it.
#pragma once

#include <string>

// Keeps every complete top-level box and drops a fragment header ("moof")
// whose data box did not make it; returns false when the file cannot be read
// or cut.
bool CutToCompleteFragments(const std::string& path);
