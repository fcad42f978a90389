// modAPIs: the loaders of the Open command, one for each kind of file it
// takes. Each raises the runtime's errors to the command, which reports them.
#ifndef QUILTMARK_DESIGNER_FILES_MODAPIS_H
#define QUILTMARK_DESIGNER_FILES_MODAPIS_H

#include <QString>

namespace modAPIs {

// Reads the pattern file at s_FileName into CurPattern and shows it: both
// views, the palette bar and the name box. A binary file whose palette is
// not 1 to 16 gets "This is not a valid QMP file!" and changes nothing; an
// XML member that cannot be applied raises its error, the members before it
// applied.
void LoadPatternFile(const QString& s_FileName);

// Starts the import of the picture at s_FileName: the fitting chooser.
void LoadImageFile(const QString& s_FileName);

// Takes a file of the game's own kind: nothing is read and nothing changes.
void LoadHearthifyFile(const QString& s_FileName);

} // namespace modAPIs

#endif
