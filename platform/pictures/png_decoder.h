// PNG decoding through libspng, a row at a time: 16-bit channels are
// rounded to 8 bits as each row is decoded, so no 16-bit picture is held
// whole. Included by this folder alone.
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

// The most that a PNG's stored chunks other than its pixels (text, colour
// profile, palette and the like; libspng drops unknown ones unread) may
// hold in all, and how many chunks it may have.
constexpr qint64 kMaxPngChunkBytes = 8LL * 1024 * 1024;
constexpr int kMaxPngChunks = 1000;

// A PNG whose header has been read and checked.
//
// Raises kErrInvalidPicture (481) "Invalid picture: NAME: WHY" for a file
// that ends before its last row ("its data is cut short"), one whose other
// chunks pass the limits above ("its text and other chunks pass the 8 MiB
// or the 1000 chunks Quiltmark takes"), and one that libspng refuses ("its
// data is broken (libspng's words)"); and for a picture over
// kMaxPicturePixels, before anything of it is decoded.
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
    [[noreturn]] void Refuse(int error) const;

    std::unique_ptr<State> m_state;
    QString m_name;
};

} // namespace pictures

#endif
