#include "platform/forms/picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "platform/forms/runtime_error.h"

namespace forms {

namespace {

// Qt's JPEG reader reports a file that ends early, or whose compressed data
// is broken, only as a logged warning and still returns the picture with the
// rest filled in grey. This catches those warnings while one picture is
// read, so such a file is refused like any other broken one.
class DecoderWarnings {
public:
    DecoderWarnings() {
        s_active = this;
        m_previous = qInstallMessageHandler(&DecoderWarnings::Handle);
    }
    ~DecoderWarnings() {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;

    const QString& Broken() const { return m_broken; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        DecoderWarnings* self = s_active;
        const bool fromDecoder =
            context.category && QByteArray(context.category).startsWith("qt.gui.imageio");
        if (self && fromDecoder) {
            const QString lower = text.toLower();
            if (lower.contains(QLatin1String("premature end")) ||
                lower.contains(QLatin1String("bad huffman")) ||
                lower.contains(QLatin1String("corrupt"))) {
                if (self->m_broken.isEmpty()) self->m_broken = text;
                return;
            }
        }
        if (self && self->m_previous) self->m_previous(type, context, text);
    }

    static inline DecoderWarnings* s_active = nullptr;
    QtMessageHandler m_previous = nullptr;
    QString m_broken;
};

[[noreturn]] void Refuse(const QString& path, const QString& why) {
    Raise(kErrInvalidPicture,
          ("Invalid picture: " + QFileInfo(path).fileName() + ": " + why).toStdString());
}

} // namespace

QImage LoadPicture(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    // Qt's own guard against huge allocations, in MiB; a little above ours.
    reader.setAllocationLimit(static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024)) + 16);

    const QByteArray format = reader.format().toLower();
    if (format.isEmpty()) {
        const QString why = reader.error() == QImageReader::FileNotFoundError
                                ? QStringLiteral("the file cannot be found or opened")
                                : QStringLiteral("the file holds no BMP, JPEG or GIF picture");
        Refuse(path, why);
    }
    if (format != "bmp" && format != "dib" && format != "jpeg" && format != "jpg" &&
        format != "gif")
        Refuse(path, QStringLiteral("it is a %1 file, not a BMP, JPEG or GIF picture")
                         .arg(QString::fromLatin1(format.toUpper())));

    const QSize size = reader.size();
    if (size.isValid() &&
        static_cast<qint64>(size.width()) * size.height() > kMaxPicturePixels)
        Refuse(path, QStringLiteral("its size of %1 x %2 pixels is more than the %3 million "
                                    "pixels Quiltmark takes")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(kMaxPicturePixels / (1024 * 1024)));

    QImage decoded;
    QString broken;
    {
        DecoderWarnings warnings;
        const bool ok = reader.read(&decoded);
        broken = warnings.Broken();
        if (!ok || decoded.isNull())
            Refuse(path, reader.errorString().isEmpty() ? QStringLiteral("it cannot be decoded")
                                                        : reader.errorString());
    }
    if (!broken.isEmpty()) Refuse(path, QStringLiteral("its data is broken (%1)").arg(broken));

    if (!decoded.hasAlphaChannel()) return decoded.convertToFormat(QImage::Format_RGB32);
    QImage picture(decoded.size(), QImage::Format_RGB32);
    if (picture.isNull()) Raise(kErrOutOfMemory);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, decoded);
    painter.end();
    return picture;
}

} // namespace forms
