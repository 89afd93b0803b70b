/*
 * Reads a language file into a map from text id to text in one pass over the XML stream.
 * readLanguageFile() checks that the file opens and is not too big, then readEntries() walks the
 * tokens, tracking depth to tell root, sections and entries apart. Every failure returns a fresh
 * result from failed(), so texts gathered before an error never reach the caller.
 */
#include "LanguageMap.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// Depth of the elements: 1 the root, 2 a section, 3 an entry.
constexpr int kSectionDepth = 2;

// White space between entries is no entry, but a comment, a processing instruction or other text
// counts as one.
bool isEntryNode(const QXmlStreamReader& reader)
{
    switch (reader.tokenType()) {
    case QXmlStreamReader::StartElement:
    case QXmlStreamReader::Comment:
    case QXmlStreamReader::ProcessingInstruction:
        return true;
    case QXmlStreamReader::Characters:
        return !reader.isWhitespace();
    default:
        return false;
    }
}

LanguageFileRead failed(LanguageFileRead::Outcome outcome, const QXmlStreamReader& reader, QString detail = {})
{
    LanguageFileRead read;
    read.outcome = outcome;
    read.detail = std::move(detail);
    read.line = reader.lineNumber();
    read.column = reader.columnNumber();
    return read;
}

LanguageFileRead readEntries(QXmlStreamReader& reader)
{
    LanguageFileRead read;
    int depth = 0;
    int entries = 0;
    bool sawRoot = false;
    while (!reader.atEnd()) {
        reader.readNext();
        // Tested before depth changes below: an entry's start element is met while depth is still
        // 2, and its own children, met at 3, are skipped.
        if (depth == kSectionDepth && isEntryNode(reader)) {
            // Counts nodes, not distinct ids, so repeated ids use up the limit too.
            if (++entries > LanguageFileRead::kMaxEntries)
                return failed(LanguageFileRead::Outcome::TooManyEntries, reader);
            const QXmlStreamAttributes attributes = reader.attributes();
            read.texts.insert(attributes.value(QLatin1String("id")).toString(),
                              attributes.value(QLatin1String("val")).toString());
        }
        if (reader.isStartElement()) {
            if (++depth > LanguageFileRead::kMaxDepth)
                return failed(LanguageFileRead::Outcome::TooDeep, reader);
            sawRoot = true;
            if (depth == 1 && reader.name() != QLatin1String("language"))
                return failed(LanguageFileRead::Outcome::WrongRoot, reader, reader.name().toString());
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    // A parse error also ends the loop, so it must be told apart from the normal end here.
    if (reader.hasError())
        return failed(LanguageFileRead::Outcome::Malformed, reader, reader.errorString());
    if (!sawRoot)
        return failed(LanguageFileRead::Outcome::Malformed, reader, QStringLiteral("no root element"));
    read.outcome = LanguageFileRead::Outcome::Read;
    return read;
}

} // namespace

LanguageFileRead readLanguageFile(const QString& path)
{
    QFile file(path);
    // The default outcome is Unopenable, so an empty result reports this failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > LanguageFileRead::kMaxBytes) {
        LanguageFileRead read;
        read.outcome = LanguageFileRead::Outcome::TooLarge;
        return read;
    }
    QXmlStreamReader reader(&file);
    // Prefixes are left unresolved, so an undeclared one is no error.
    reader.setNamespaceProcessing(false);
    return readEntries(reader);
}
