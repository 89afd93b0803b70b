#pragma once

#include <QImage>

// Red, green, blue pixels to blue, green, red and an untouched fourth byte, as the movie
// recorder takes them.
void convertRgbToBgrx(const unsigned char* rgb, unsigned char* bgrx, int width, int height);

// Makes latest a deep RGB32 copy of frame, reusing latest's buffer while its size holds
// and nobody shares it (a fresh allocation per frame costs page faults every frame).
void storeLatestFrame(QImage& latest, const QImage& frame);
