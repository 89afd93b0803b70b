// Turns a fragmented movie into an ordinary one: the same packets, not
// re-encoded, under one movie header that holds the duration, the frame count
// and the sample tables, so that every tool can read and seek it.
#pragma once

#include <cstdint>
#include <string>

struct MovieSummary {
    int64_t frames = 0;
    int64_t durationMs = 0;
};

// Writes the plain movie next to path and puts it in path's place in one
// rename; on any failure path stays as it was and false is returned. summary
// receives what the new movie holds. Each frame lasts until the next; the last
// one lastFrameTicks of the track's timescale, or as the fragments say when 0.
bool RemuxToPlainMovie(const std::string& path, MovieSummary& summary, int64_t lastFrameTicks = 0);

// Counts the frames of the movie at path and its length, without decoding;
// false when it cannot be read as a movie.
bool ReadMovieSummary(const std::string& path, MovieSummary& summary);
