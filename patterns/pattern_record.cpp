/*
 * Accepts an image only at exactly kImageLength characters, each given a non-zero value by
 * palettes::ColourOf.
 */
#include "patterns/pattern_record.h"

#include <algorithm>

namespace patterns {

bool IsCodeString(const QString& image) {
    return image.size() == kImageLength && std::all_of(image.begin(), image.end(), [](QChar c) {
               return palettes::ColourOf(c.toLatin1()) != 0;
           });
}

} // namespace patterns
