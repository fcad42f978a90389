#include "platform/pictures/picture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/binary_file.h"
#include "platform/core/runtime_error.h"
#include "platform/pictures/bmp_data.h"
#include "platform/pictures/bmp_fields.h"
#include "platform/pictures/decoder_words.h"
#include "platform/pictures/gif_frame.h"
#include "platform/pictures/jpeg_decoder.h"
#include "platform/pictures/picture_formats.h"
#include "platform/pictures/png_decoder.h"
#include "platform/pictures/refusal.h"

namespace pictures {

namespace {

// The first bytes of a device, wherever the reader has left it.
QByteArray FirstBytes(QIODevice& device, int count) {
    const qint64 at = device.pos();
    if (!device.seek(0)) return {};
    const QByteArray bytes = device.read(count);
    device.seek(at);
    return bytes;
}

// A BMP's bytes with a few zeros after their end. Qt's BMP reader takes a
// pixel value or a run-length delta that the file ends before as whatever
// its variable last held (stack memory). A file cut short is refused before
// it is read (BmpShortfall), but the reader can still run past the end: it
// reads fewer bytes of a run than the run holds where the run overflows its
// row, and takes what follows for codes; and a last row may lack its
// padding. With zeros to read instead, a command cut short paints colour 0
// or moves nowhere, a row that lacks only its padding is read, and the
// reader stops at the end as before. Only a file
// that reaches its pixel data gets them, so a header cut short is refused as
// it was.
class ZeroTail : public QIODevice {
  public:
    explicit ZeroTail(QIODevice& data) : m_data(data) {
        const BmpHeader header = ReadBmpHeader(data);
        if (header.complete && data.size() >= header.pixels) m_tail = 4;
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_data.size() + m_tail; }

  protected:
    // A read across the end takes the zeros too: the reader reads a row
    // whole or not at all.
    qint64 readData(char* out, qint64 count) override {
        const qint64 at = pos(), end = m_data.size();
        qint64 done = 0;
        if (at < end) {
            if (m_data.pos() != at && !m_data.seek(at)) return -1;
            done = m_data.read(out, qMin(count, end - at));
            if (done < 0) return -1;
            if (at + done < end) return done;
        }
        const qint64 zeros = qMin(count - done, end + m_tail - (at + done));
        if (zeros <= 0) return done;
        std::memset(out + done, 0, std::size_t(zeros));
        return done + zeros;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QIODevice& m_data;
    qint64 m_tail = 0;
};

// The formats Qt's readers decode, by the names Qt gives them (a JPEG goes
// to libjpeg-turbo and a PNG to libspng before Qt is asked, and a BMP of bit
// fields to BmpFields after). WebP and TIFF are read where Qt's image
// plugins for them are installed.
constexpr std::string_view kQtFormats[] = {"bmp", "dib", "gif", "webp", "tiff", "tif"};

} // namespace

void RefusePicture(const QString& name, const QString& why) {
    core::RaiseAbout(core::kErrInvalidPicture, name + QLatin1Char(':'), why);
}

void CheckPictureSize(const QString& name, QSize size) {
    if (static_cast<qint64>(size.width()) * size.height() > kMaxPicturePixels)
        RefusePicture(name, QStringLiteral("its size of %1 x %2 pixels is more than the %3 million "
                                           "pixels Quiltmark takes")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(kMaxPicturePixels / (1024 * 1024)));
}

// A picture file opened and checked before anything is decoded: a JPEG by
// libjpeg-turbo, a PNG by libspng, a BMP of bit fields here, the other
// formats by Qt's readers. What Qt's readers and plugins say goes into the
// refusal, never to standard error.
class PictureReader {
  public:
    // A file is opened only when it is a regular file (a pipe, a device or
    // a folder raises kErrPathFileAccess, 75), without waiting on anything.
    explicit PictureReader(const QString& path) : m_name(QFileInfo(path).fileName()) {
        if (!core::OpenRegularFile(path, m_file))
            Refuse(QStringLiteral("the file cannot be found or opened"));
        m_device = &m_file;
        Open();
    }
    PictureReader(const QByteArray& bytes, const QString& name) : m_name(name) {
        m_buffer.setData(bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_device = &m_buffer;
        Open();
    }
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // The JPEG's decoder; null for another format.
    JpegDecoder* Jpeg() { return m_jpeg.get(); }

    // The size of the decoded picture, when it can be known beforehand and
    // the picture can be decoded into an opaque image of that size: a JPEG,
    // which is decoded upright into the image it is given.
    QSize InPlaceSize() { return m_jpeg ? m_jpeg->Size() : QSize(); }

    qint64 DecodeBytes(int denominator) {
        if (m_jpeg) return m_jpeg->DecodeBytes(denominator);
        // The others decode at most 4 bytes a pixel (a PNG of 16-bit channels
        // too, a row at a time), and Opaque copies.
        return qint64(m_claimed.width()) * m_claimed.height() * 8;
    }

    // Decodes into `image` (reusing its pixels when it already has the
    // picture's size and format). Raises for a file that cannot be decoded.
    void Decode(QImage& image) {
        if (m_jpeg)
            m_jpeg->Decode(image);
        else if (m_png)
            m_png->Decode(image);
        else if (m_fields)
            DecodeBmpFields(*m_device, *m_fields, m_name, image);
        else if (m_bmp)
            DecodeBmp(image);
        else
            Read(image);
    }

  private:
    void Read(QImage& image) {
        DecoderWords words;
        const bool read = m_reader.read(&image) && !image.isNull();
        m_said << words.Said();
        if (!read)
            Refuse(WithWords(m_reader.errorString().isEmpty()
                                 ? QStringLiteral("it cannot be decoded")
                                 : m_reader.errorString(),
                             m_said));
        // Qt's GIF reader gives what it decoded of a broken or cut frame as
        // if it were whole.
        if (m_gif && !GifFirstFrameIsWhole(*m_device))
            Refuse(QStringLiteral("its data is broken or cut short"));
    }

    // Qt's BMP reader leaves the pixels that the file's data does not reach
    // (skipped by a run-length delta or an early end of bitmap) as a new image's
    // memory held them, which would show whatever lay there before. It
    // decodes into an image of the picture's size and format as it is, so it
    // is given one filled with colour 0 or black.
    void DecodeBmp(QImage& image) {
        const QImage::Format claimedFormat = m_reader.imageFormat();
        m_device->seek(0);
        m_tail = std::make_unique<ZeroTail>(*m_device);
        m_reader.setDevice(m_tail.get());
        image = m_claimed.isEmpty() ? QImage() : Filled(m_claimed, claimedFormat);
        const uchar* bits = image.constBits();
        Read(image);
        if (image.constBits() == bits) return;
        // It chose another format (one with alpha) or size: once more, into
        // that.
        const QImage::Format format = image.format();
        const QSize size = image.size();
        image = QImage();
        m_tail->seek(0);
        m_reader.setDevice(m_tail.get());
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
        if (bits == nullptr) core::Raise(core::kErrOutOfMemory);
        QImage image(
            static_cast<uchar*>(bits), size.width(), size.height(), stride, format,
            [](void* p) { std::free(p); }, bits);
        if (image.isNull()) {
            std::free(bits);
            core::Raise(core::kErrOutOfMemory);
        }
        return image;
    }

    void Open() {
        const QByteArray start = FirstBytes(*m_device, 8);
        if (IsJpeg(start)) {
            m_jpeg = std::make_unique<JpegDecoder>(*m_device, m_name);
            return;
        }
        if (IsPng(start)) {
            m_png = std::make_unique<PngDecoder>(*m_device, m_name);
            m_claimed = m_png->Size();
            return;
        }
        DecoderWords words;
        OpenWithQt();
        m_said << words.Said();
    }

    void OpenWithQt() {
        m_reader.setDevice(m_device);
        m_reader.setDecideFormatFromContent(true);
        // Qt's own guard against huge allocations, in MiB; a little above
        // ours, at 8 bytes a pixel.
        m_reader.setAllocationLimit(static_cast<int>(kMaxPicturePixels * 8 / (1024 * 1024)) + 16);

        const QByteArray format = m_reader.format().toLower();
        if (format.isEmpty())
            Refuse(QStringLiteral("the file holds no %1 picture").arg(PictureFormatNames(u"or")));
        if (!std::count(std::begin(kQtFormats), std::end(kQtFormats),
                        std::string_view(format.constData(), std::size_t(format.size()))))
            Refuse(QStringLiteral("it is a %1 file, not a %2 picture")
                       .arg(QString::fromLatin1(format.toUpper()), PictureFormatNames(u"or")));
        m_gif = format == "gif";
        m_bmp = format == "bmp" || format == "dib";
        if (m_bmp && (m_fields = ReadBmpFields(*m_device, m_name))) {
            m_claimed = m_fields->size;
            return;
        }

        m_claimed = m_reader.size();
        // Qt's BMP reader reports a picture stored top down with a negative
        // height, and none at all for one it finds too large; the header
        // tells.
        if (format == "bmp") m_claimed = ReadBmpHeader(*m_device).size;
        // Qt's GIF reader may report the first frame's size, but it makes an
        // image of the logical screen's size (where that is not 0).
        if (m_gif) m_claimed = m_claimed.expandedTo(GifScreenSize(*m_device));
        CheckPictureSize(m_name, m_claimed);
        // Qt's BMP reader fills the rows a file cut short lacks with nothing
        // and says nothing.
        if (format == "bmp")
            if (const QString shortfall = BmpShortfall(*m_device); !shortfall.isEmpty())
                Refuse(shortfall);
    }

    [[noreturn]] void Refuse(const QString& why) const { RefusePicture(m_name, why); }

    QString m_name;
    QFile m_file;     // a file's, opened
    QBuffer m_buffer; // bytes in memory
    QIODevice* m_device = nullptr;
    std::unique_ptr<JpegDecoder> m_jpeg;
    std::unique_ptr<PngDecoder> m_png;
    std::optional<BmpFields> m_fields; // a BMP of bit fields, decoded here
    QStringList m_said;                // by Qt's readers, so far
    std::unique_ptr<ZeroTail> m_tail;  // a BMP's, read through
    QImageReader m_reader;
    QSize m_claimed; // the size of the image the reader makes, as far as it tells
    bool m_gif = false;
    bool m_bmp = false;
};

QImage Opaque(const QImage& decoded) {
    if (decoded.isNull()) return {};
    if (!decoded.hasAlphaChannel()) {
        QImage picture = decoded.convertToFormat(QImage::Format_RGB32);
        if (picture.isNull()) core::Raise(core::kErrOutOfMemory);
        return picture;
    }
    QImage picture(decoded.size(), QImage::Format_RGB32);
    if (picture.isNull()) core::Raise(core::kErrOutOfMemory);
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

QSize PictureFile::RowsSize() {
    JpegDecoder* jpeg = m_reader->Jpeg();
    return jpeg && jpeg->RowsUpright() ? jpeg->Size() : QSize();
}

void PictureFile::DecodeRows(const RowsAt& at) {
    m_reader->Jpeg()->DecodeRows(at);
}

qint64 PictureFile::DecodeRowsBytes() {
    return m_reader->Jpeg()->CoefficientBytes();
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

ReducedPicture
PictureFile::DecodeReduced(const std::function<int(QSize natural)>& largestDenominator) {
    ReducedPicture picture;
    QImage decoded;
    if (JpegDecoder* jpeg = m_reader->Jpeg()) {
        picture.naturalSize = jpeg->Size();
        const int largest = largestDenominator ? largestDenominator(picture.naturalSize) : 1;
        jpeg->Decode(decoded, largest >= 8 ? 8 : largest >= 4 ? 4 : largest >= 2 ? 2 : 1);
    } else {
        m_reader->Decode(decoded);
        picture.naturalSize = decoded.size();
    }
    picture.image = Opaque(decoded);
    return picture;
}

qint64 PictureFile::DecodeBytes(int denominator) {
    return m_reader->DecodeBytes(denominator);
}

ReducedPicture LoadPictureReduced(const QString& path,
                                  const std::function<int(QSize natural)>& largestDenominator) {
    return PictureFile(path).DecodeReduced(largestDenominator);
}

} // namespace pictures
