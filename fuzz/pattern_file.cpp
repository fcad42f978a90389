// The pattern file reader on any bytes: what reading would leave in
// CurPattern, and the outcome it ends in, without a window.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "palettes/palettes.h"
#include "patterns/pattern_reader.h"

using fuzz::Require;
using patterns::PatternFileRead;
using patterns::PatternRecord;
using patterns::ReadPatternFile;
using Outcome = PatternFileRead::Outcome;

namespace {

PatternRecord Current() {
    PatternRecord pattern;
    pattern.Image = QString(1024, QLatin1Char('7'));
    pattern.Name = QStringLiteral("Before");
    for (int i = 1; i <= 6; ++i) pattern.Extras(i) = QString::number(i);
    pattern.Palette = 3;
    return pattern;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const PatternRecord current = Current();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const PatternFileRead read = ReadPatternFile(bytes, current);

    Require(read.Pattern.Image.Value().size() == patterns::kImageLength,
            "Image is 1024 characters");
    switch (read.Result) {
    case Outcome::Read:
        Require(!read.Error, "a pattern read has no error");
        break;
    case Outcome::NotValidQmp:
        Require(read.Pattern == current, "a refused file changes nothing");
        Require(!read.Error, "a refused file has no error");
        break;
    case Outcome::Error:
        Require(read.Error.has_value(), "an error outcome carries its error");
        Require(read.Error->Number() == core::kErrOverflow ||
                    read.Error->Number() == core::kErrTypeMismatch ||
                    read.Error->Number() == core::kErrObjectNotSet ||
                    read.Error->Number() == core::kErrInvalidUseOfNull,
                "an XML member fails with overflow, type mismatch, object not set or null");
        Require(!read.Error->Description().isEmpty(), "an error has a description");
        break;
    default:
        Require(false, "the outcome is Read, NotValidQmp or Error");
    }
    // The XML form changes only Name, Palette and Image, and an error comes
    // only from it; the binary form replaces the whole record and takes only
    // palettes 1 to 16.
    if (read.Result == Outcome::Error)
        Require(read.Pattern.Extras == current.Extras, "the XML form leaves Extras alone");
    if (read.Result == Outcome::Read && read.Pattern.Extras != current.Extras)
        Require(palettes::IsPaletteNumber(read.Pattern.Palette),
                "a binary record is taken only with a palette of 1 to 16");
    return 0;
}
