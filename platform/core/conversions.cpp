#include "platform/core/conversions.h"

#include <QRegularExpression>

#include "platform/core/runtime_error.h"

namespace core {

int16_t CInt(const QString& text) {
    static const QRegularExpression decimal(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    static const QRegularExpression radix(QStringLiteral(R"(^&([hH][0-9a-fA-F]+|[oO][0-7]+)$)"));

    const QString number = text.trimmed();
    if (radix.match(number).hasMatch()) {
        bool ok = false;
        const int base = number[1].toUpper() == QLatin1Char('H') ? 16 : 8;
        const qulonglong value = number.mid(2).toULongLong(&ok, base);
        if (!ok || value > 0xFFFF) Raise(kErrOverflow);
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    }
    if (!decimal.match(number).hasMatch()) Raise(kErrTypeMismatch);

    // Qt reads the number without regard to the user's locale. A number too
    // large for a double reads as infinite (overflow below), one too small
    // as 0.
    return CInt(number.toDouble());
}

} // namespace core
