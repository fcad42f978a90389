// PNG decoding through libpng, a row at a time: 16-bit channels are rounded
// to 8 bits as each row is decoded, so no 16-bit picture is held whole, and
// libpng's words go into the refusal, never to standard error. Included by
// this folder alone.
#ifndef QUILTMARK_PLATFORM_PICTURES_PNG_DECODER_H
#define QUILTMARK_PLATFORM_PICTURES_PNG_DECODER_H

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace pictures {

// Whether a file that starts with `start` (its first eight bytes or more)
// is a PNG: its signature.
bool IsPng(const QByteArray& start);

// Text chunks (tEXt, zTXt, iTXt) and unknown ones are passed over unread,
// whatever their size. Any other chunk libpng keeps (a colour profile, a
// suggested palette) may take this much memory, once inflated, and there
// may be this many of them; one past either is passed over too, as libpng
// does with a chunk it cannot take.
constexpr qint64 kMaxPngChunkBytes = 8LL * 1024 * 1024;
constexpr int kMaxPngChunks = 1000;

// A PNG whose header has been read and checked.
//
// Raises kErrInvalidPicture (481) "Invalid picture: NAME: WHY" for a file
// that ends before its end chunk ("its data is cut short") and one that
// libpng refuses ("its data is broken (libpng's words)"); and for a picture
// over kMaxPicturePixels, before anything of it is decoded.
class PngDecoder {
  public:
    // Reads the header from `device`, from its start; the device must
    // outlive the decoder.
    PngDecoder(QIODevice& device, const QString& name);
    ~PngDecoder();
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    QSize Size() const;

    // Decodes into a new `image`: QImage::Format_ARGB32 for a picture with
    // an alpha channel or a transparent colour (tRNS), QImage::Format_RGB32
    // otherwise; 16-bit channels rounded to 8 bits (v * 255 / 65535), gamma
    // ignored. Call once. Raises as above, and kErrOutOfMemory (7) when the
    // picture's memory cannot be had.
    void Decode(QImage& image);

  private:
    struct State;
    [[noreturn]] void Refuse() const;

    std::unique_ptr<State> m_state;
    QString m_name;
};

} // namespace pictures

#endif
