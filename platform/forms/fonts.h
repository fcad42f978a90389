// The face of dialog text: small and narrow enough for texts laid out in
// twips for the classic 8-point dialog font.
#ifndef QUILTMARK_PLATFORM_FORMS_FONTS_H
#define QUILTMARK_PLATFORM_FORMS_FONTS_H

#include <QFont>

namespace forms {

// Liberation Sans (Debian's fonts-liberation2, metric-compatible with the
// classic dialog faces) at 8 points; the system's sans-serif face without it.
inline QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8);
    return font;
}

} // namespace forms

#endif
