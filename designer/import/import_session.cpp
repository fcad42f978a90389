/*
 * Stores the one import that both choosers share.
 */
#include "designer/import/import_session.h"

namespace modGlobals {

// Starts empty, so test it before dereferencing.
std::optional<ImportSession> CurImport;

} // namespace modGlobals
