// The converter's command line: GNU-style options into what to do.
#ifndef QUILTMARK_CONVERT_COMMAND_LINE_H
#define QUILTMARK_CONVERT_COMMAND_LINE_H

#include <QString>
#include <QStringList>

#include "convert/settings.h"

namespace convert {

struct Command {
    enum class Kind {
        Convert,   // pictures to patterns: inputs, settings
        Render,    // a pattern file to a picture: renderPattern to renderOutput
        Thumbnail, // a pattern file to a PNG of at most thumbnailSize pixels a side
        Chart,     // a pattern file's chart: renderPattern to renderOutput
        Help,      // text holds what to print; exit 0
        Version,
        Usage, // bad usage: text holds why; exit 2
    };
    Kind kind = Kind::Convert;
    Settings settings;
    QStringList inputs;
    QString renderPattern; // --render's and --chart's pattern file
    QString renderOutput;  // and what it writes
    int scale = 1;
    int thumbnailSize = 0;
    QString thumbnailInput;
    QString thumbnailOutput;
    QString text;
};

// Reads the arguments, the program's name first; paths keep their bytes as
// core::DecodeNativeName gives them. Help's text needs the application
// object.
Command ParseCommandLine(const QStringList& arguments);

} // namespace convert

#endif
