// modAPIs: the loaders of the Open command, one for each kind of file it
// takes (a pasted picture's too) and the writer of the Save command. Each
// raises the runtime's errors to its command, which reports them; the
// pattern loader gives the reader's errors back instead.
#ifndef QUILTMARK_DESIGNER_FILES_MODAPIS_H
#define QUILTMARK_DESIGNER_FILES_MODAPIS_H

#include <QByteArray>
#include <QString>

#include <optional>

#include "patterns/pattern_record.h"
#include "platform/core/runtime_error.h"

namespace modAPIs {

// Reads the pattern file at s_FileName into CurPattern and shows it: both
// views, the palette bar and the name box; the file becomes the current
// file, in the form it was read in, and the pattern is unchanged; one step
// of the history. A binary file whose palette is not 1 to 16 gets "This is
// not a valid QMP file!" and changes nothing. A file that cannot be read
// gives its error (75), nothing changed; an XML member that cannot be
// applied gives its error with the members before it applied and nothing
// drawn; an XML palette outside 1 to 16 raises 9 once the grid is drawn.
// The error given is for the command to report. Either way a pattern so
// changed is no file's and marked changed (designer/state/document.h), and
// Ctrl+Z brings back the one before.
std::optional<core::RuntimeError> LoadPatternFile(const QString& s_FileName);

// Starts the import of the picture at s_FileName (modGlobals::CurImport):
// the fitting chooser, which decodes it. A picture that cannot be decoded
// raises its error and no import is under way.
void LoadImageFile(const QString& s_FileName);

// The same for a picture file's bytes that are not in a file (a pasted
// picture's), decoded as a file's are, with the same limits and errors.
void LoadPastedImage(const QByteArray& bytes);

// Takes a file of the game's own kind: nothing is read and nothing changes.
void LoadHearthifyFile(const QString& s_FileName);

// Writes `bytes`, CurPattern as patterns::WritePattern gave it, at s_FileName through
// the safe writer (platform/core/safe_file.h): the file is whole on the
// disk before it takes the name, and a link at the name is replaced, never
// written through. Raises 75 (with the system's reason) or 7, and then
// whatever was at the name is as it was.
void SavePatternFile(const QString& s_FileName, const QByteArray& bytes);

} // namespace modAPIs

#endif
