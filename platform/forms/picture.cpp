#include "platform/forms/picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "platform/forms/controls.h"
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

// A picture file opened and checked before anything is decoded.
class PictureFile {
  public:
    explicit PictureFile(const QString& path) : m_path(path), m_reader(path) {
        m_reader.setAutoTransform(true);
        m_reader.setDecideFormatFromContent(true);
        // Qt's own guard against huge allocations, in MiB; a little above ours.
        m_reader.setAllocationLimit(static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024)) + 16);

        const QByteArray format = m_reader.format().toLower();
        if (format.isEmpty()) {
            Refuse(m_reader.error() == QImageReader::FileNotFoundError
                       ? QStringLiteral("the file cannot be found or opened")
                       : QStringLiteral("the file holds no BMP, JPEG or GIF picture"));
        }
        if (format != "bmp" && format != "dib" && format != "jpeg" && format != "jpg" &&
            format != "gif")
            Refuse(QStringLiteral("it is a %1 file, not a BMP, JPEG or GIF picture")
                       .arg(QString::fromLatin1(format.toUpper())));
        m_jpeg = format == "jpeg" || format == "jpg";

        m_size = m_reader.size();
        if (m_size.isValid() &&
            static_cast<qint64>(m_size.width()) * m_size.height() > kMaxPicturePixels)
            Refuse(QStringLiteral("its size of %1 x %2 pixels is more than the %3 million "
                                  "pixels Quiltmark takes")
                       .arg(m_size.width())
                       .arg(m_size.height())
                       .arg(kMaxPicturePixels / (1024 * 1024)));
    }

    // The size of the decoded picture, when it can be known beforehand and
    // the picture can be decoded into an opaque image of that size as it is:
    // a JPEG that needs no turning (Qt's JPEG reader then fills the image it
    // is given).
    QSize InPlaceSize() {
        if (!m_jpeg || !m_size.isValid() ||
            m_reader.transformation() != QImageIOHandler::TransformationNone)
            return {};
        return m_size;
    }

    // Decodes into `image` (reusing its pixels when it already has the
    // picture's size and format). Raises for a file that cannot be decoded.
    void Decode(QImage& image) {
        QString broken;
        {
            DecoderWarnings warnings;
            const bool ok = m_reader.read(&image);
            broken = warnings.Broken();
            if (!ok || image.isNull())
                Refuse(m_reader.errorString().isEmpty() ? QStringLiteral("it cannot be decoded")
                                                        : m_reader.errorString());
        }
        if (!broken.isEmpty()) Refuse(QStringLiteral("its data is broken (%1)").arg(broken));
    }

  private:
    [[noreturn]] void Refuse(const QString& why) const {
        Raise(kErrInvalidPicture,
              ("Invalid picture: " + QFileInfo(m_path).fileName() + ": " + why).toStdString());
    }

    QString m_path;
    QImageReader m_reader;
    QSize m_size;
    bool m_jpeg = false;
};

// The picture, opaque: transparent pixels laid over white.
QImage Opaque(const QImage& decoded) {
    if (!decoded.hasAlphaChannel()) return decoded.convertToFormat(QImage::Format_RGB32);
    QImage picture(decoded.size(), QImage::Format_RGB32);
    if (picture.isNull()) Raise(kErrOutOfMemory);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, decoded);
    painter.end();
    return picture;
}

} // namespace

QImage LoadPicture(const QString& path) {
    PictureFile file(path);
    QImage decoded;
    file.Decode(decoded);
    return Opaque(decoded);
}

void PictureBox::LoadPicture(const QString& path) {
    PictureFile file(path);
    const QSize size = file.InPlaceSize();
    if (size.isValid()) {
        if (m_autoSize) SetPixelSize(size.width(), size.height());
        QImage view = View();
        if (view.size() == size) {
            const uchar* bits = view.constBits();
            file.Decode(view);
            // Qt decoded into the bitmap itself, unless the file's data
            // disagreed with its header; then the result is copied.
            if (view.constBits() == bits && view.format() == QImage::Format_RGB32) {
                SurfaceChanged();
                return;
            }
            SetPicture(Opaque(view));
            return;
        }
    }
    QImage decoded;
    file.Decode(decoded);
    SetPicture(Opaque(decoded));
}

} // namespace forms
