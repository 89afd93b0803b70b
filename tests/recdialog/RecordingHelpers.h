// What the recording tests share: answering modal windows, a disk that fills up, and
// what ffprobe says about a movie.
#pragma once

#include "FileSizeLimit.h"
#include "ModalDriver.h"

#include <QString>

#include <string>

// ffprobe's account of the container and its streams, one key=value a line.
std::string probeMovie(const QString& path);
