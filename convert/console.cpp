#include "convert/console.h"

#include <cstdio>

#include "platform/core/native_name.h"

namespace convert {

QByteArray Shown(const QString& text) {
    return core::ShownName(text).toUtf8();
}

} // namespace convert
