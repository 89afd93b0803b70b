#pragma once

#include "LanguageTexts.h"

// What reading a language file gave: its texts, or why there are none. The file is read
// as a stream with bounds on its size, its nesting and its number of entries, so no file
// can exhaust the program.
struct LanguageFileRead {
    enum class Outcome { Read, Unopenable, Malformed, WrongRoot, TooLarge, TooDeep, TooManyEntries };

    static constexpr qint64 kMaxBytes = 1 << 20;
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxEntries = 10000;

    Outcome outcome = Outcome::Unopenable;
    LanguageMap texts;
    // For Malformed: the reader's message and where it stopped. For WrongRoot: the root's name.
    QString detail;
    qint64 line = 0;
    qint64 column = 0;

    bool ok() const { return outcome == Outcome::Read; }
};

// Reads the language file at path: the root element must be "language"; each child
// element of it is a section, and each child node of a section one entry (attributes
// "id" and "val", empty when missing), in document order so a later id wins. Entries
// directly under the root and deeper levels are not read.
LanguageFileRead readLanguageFile(const QString& path);
