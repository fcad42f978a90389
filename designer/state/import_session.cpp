/*
 * Holds the current import session, empty until one is set.
 */
#include "designer/state/import_session.h"

namespace modGlobals {

std::optional<ImportSession> CurImport;

} // namespace modGlobals
