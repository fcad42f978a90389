#include "platform/pictures/picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/core/runtime_error.h"
#include "platform/pictures/gif_frame.h"

namespace pictures {

namespace {

// Qt's JPEG reader reports a file that ends early, or whose compressed data
// is broken, only as a logged warning and still returns the picture with the
// rest filled in grey. This catches those warnings while one picture is
// read, so such a file is refused like any other broken one. Pictures may be
// read on several threads at once: the handler is installed while any is
// being read, and a warning goes to the reader of its own thread.
class DecoderWarnings {
  public:
    DecoderWarnings() {
        t_active = this;
        const std::lock_guard<std::mutex> lock(s_mutex);
        if (s_readers++ == 0) s_previous = qInstallMessageHandler(&DecoderWarnings::Handle);
    }
    ~DecoderWarnings() {
        {
            const std::lock_guard<std::mutex> lock(s_mutex);
            if (--s_readers == 0) qInstallMessageHandler(s_previous);
        }
        t_active = nullptr;
    }
    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;

    const QString& Broken() const { return m_broken; }

  private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        DecoderWarnings* self = t_active;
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
        if (const QtMessageHandler previous = s_previous) previous(type, context, text);
    }

    static thread_local inline DecoderWarnings* t_active = nullptr;
    static inline std::mutex s_mutex;
    static inline int s_readers = 0;
    static inline std::atomic<QtMessageHandler> s_previous = nullptr;
    QString m_broken;
};

// The first bytes of a device, wherever the reader has left it.
QByteArray FirstBytes(QIODevice& device, int count) {
    const qint64 at = device.pos();
    if (!device.seek(0)) return {};
    const QByteArray bytes = device.read(count);
    device.seek(at);
    return bytes;
}

// The width and height a BMP's header gives (the height's sign says which
// way up the rows are stored); invalid when the header is cut short.
QSize BmpSize(QIODevice& device) {
    const QByteArray header = FirstBytes(device, 26);
    if (header.size() < 22) return {};
    const auto at = [&](int i) { return qint64(static_cast<uint8_t>(header[i])); };
    qint64 width, height;
    if ((at(14) | at(15) << 8 | at(16) << 16 | at(17) << 24) == 12) {
        // The old core header: 16-bit width and height.
        width = at(18) | at(19) << 8;
        height = at(20) | at(21) << 8;
    } else {
        if (header.size() < 26) return {};
        width = int32_t(uint32_t(at(18) | at(19) << 8 | at(20) << 16 | at(21) << 24));
        height = int32_t(uint32_t(at(22) | at(23) << 8 | at(24) << 16 | at(25) << 24));
    }
    const auto side = [](qint64 v) { return int(qMin<qint64>(v < 0 ? -v : v, INT_MAX)); };
    return QSize(side(width), side(height));
}

} // namespace

// A picture file opened and checked before anything is decoded.
class PictureReader {
  public:
    explicit PictureReader(const QString& path)
        : m_path(path), m_name(QFileInfo(path).fileName()), m_reader(path) {
        Open();
    }
    PictureReader(const QByteArray& bytes, const QString& name) : m_name(name) {
        m_buffer.setData(bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_buffer);
        Open();
    }
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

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
        if (m_bmp) {
            DecodeBmp(image);
            return;
        }
        Read(image);
    }

  private:
    void Read(QImage& image) {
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
        // Qt's GIF reader gives what it decoded of a broken or cut frame as
        // if it were whole.
        if (m_gif && !GifFirstFrameIsWhole(*m_reader.device()))
            Refuse(QStringLiteral("its data is broken or cut short"));
    }

    // Qt's BMP reader leaves the pixels that the file's data does not reach
    // (data cut short, or skipped by a run-length delta) as a new image's
    // memory held them, which would show whatever lay there before. It
    // decodes into an image of the picture's size and format as it is, so it
    // is given one filled with colour 0 or black.
    void DecodeBmp(QImage& image) {
        image = m_claimed.isEmpty() ? QImage() : Filled(m_claimed, m_reader.imageFormat());
        const uchar* bits = image.constBits();
        Read(image);
        if (image.constBits() == bits) return;
        // It chose another format (one with alpha) or size: once more, into
        // that.
        const QImage::Format format = image.format();
        const QSize size = image.size();
        image = QImage();
        if (m_path.isEmpty()) {
            m_buffer.seek(0);
            m_reader.setDevice(&m_buffer);
        } else {
            m_reader.setFileName(m_path);
        }
        image = Filled(size, format);
        bits = image.constBits();
        Read(image);
        if (image.constBits() != bits) Refuse(QStringLiteral("it cannot be decoded"));
    }

    // An image of zeros, from calloc: the pages of a large one stay
    // untouched until the reader writes them, as with a plain new image, so
    // a small file that claims a large size costs no more than before.
    static QImage Filled(const QSize& size, QImage::Format format) {
        if (format == QImage::Format_Invalid) format = QImage::Format_RGB32;
        const qsizetype depth = QImage::toPixelFormat(format).bitsPerPixel();
        const qsizetype stride = (size.width() * depth + 31) / 32 * 4;
        void* bits = std::calloc(std::size_t(stride) * std::size_t(size.height()), 1);
        if (bits == nullptr) forms::Raise(forms::kErrOutOfMemory);
        QImage image(
            static_cast<uchar*>(bits), size.width(), size.height(), stride, format,
            [](void* p) { std::free(p); }, bits);
        if (image.isNull()) {
            std::free(bits);
            forms::Raise(forms::kErrOutOfMemory);
        }
        return image;
    }

    void Open() {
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
        m_gif = format == "gif";
        m_bmp = format == "bmp" || format == "dib";

        m_size = m_reader.size();
        m_claimed = m_size;
        // Qt's BMP reader reports a picture stored top down with a negative
        // height, and none at all for one it finds too large; the header
        // tells.
        if (format == "bmp") m_claimed = BmpSize(*m_reader.device());
        // Qt's GIF reader may report the first frame's size, but it makes an
        // image of the logical screen's size (where that is not 0).
        if (m_gif) m_claimed = m_claimed.expandedTo(GifScreenSize(*m_reader.device()));
        if (static_cast<qint64>(m_claimed.width()) * m_claimed.height() > kMaxPicturePixels)
            Refuse(QStringLiteral("its size of %1 x %2 pixels is more than the %3 million "
                                  "pixels Quiltmark takes")
                       .arg(m_claimed.width())
                       .arg(m_claimed.height())
                       .arg(kMaxPicturePixels / (1024 * 1024)));
    }

    [[noreturn]] void Refuse(const QString& why) const {
        forms::Raise(forms::kErrInvalidPicture,
                     ("Invalid picture: " + m_name + ": " + why).toStdString());
    }

    QString m_path; // empty for bytes in memory
    QString m_name;
    QBuffer m_buffer;
    QImageReader m_reader;
    QSize m_size;
    QSize m_claimed; // the size of the image the reader makes, as far as it tells
    bool m_jpeg = false;
    bool m_gif = false;
    bool m_bmp = false;
};

QImage Opaque(const QImage& decoded) {
    if (!decoded.hasAlphaChannel()) return decoded.convertToFormat(QImage::Format_RGB32);
    QImage picture(decoded.size(), QImage::Format_RGB32);
    if (picture.isNull()) forms::Raise(forms::kErrOutOfMemory);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, decoded);
    painter.end();
    return picture;
}

PictureFile::PictureFile(const QString& path) : m_reader(std::make_unique<PictureReader>(path)) {}

PictureFile::PictureFile(const QByteArray& bytes, const QString& name)
    : m_reader(std::make_unique<PictureReader>(bytes, name)) {}

PictureFile::~PictureFile() = default;

QSize PictureFile::InPlaceSize() {
    return m_reader->InPlaceSize();
}

void PictureFile::Decode(QImage& image) {
    m_reader->Decode(image);
}

QImage LoadPicture(const QString& path) {
    PictureFile file(path);
    QImage decoded;
    file.Decode(decoded);
    return Opaque(decoded);
}

QImage LoadPicture(const QByteArray& bytes, const QString& name) {
    PictureFile file(bytes, name);
    QImage decoded;
    file.Decode(decoded);
    return Opaque(decoded);
}

ReducedPicture LoadPictureReduced(const QString& path, const std::function<int(QSize)>&) {
    // Whole for now: every format decodes at its natural size.
    ReducedPicture picture;
    picture.image = LoadPicture(path);
    picture.naturalSize = picture.image.size();
    return picture;
}

} // namespace pictures
