// What decoders say while they read a picture: Qt's readers and image
// plugins through Qt's message handler, and libtiff (under Qt's TIFF plugin)
// through its own handlers, which would otherwise print to standard error by
// themselves. Included by this folder alone.
#ifndef QUILTMARK_PLATFORM_PICTURES_DECODER_WORDS_H
#define QUILTMARK_PLATFORM_PICTURES_DECODER_WORDS_H

#include <QString>
#include <QStringList>

namespace pictures {

// While one lives, whatever a decoder says on this thread is kept here and
// goes nowhere else; what is said on other threads goes where it went
// before, but for libtiff's, which are dropped. Scopes nest: the innermost
// one keeps the words.
class DecoderWords {
  public:
    DecoderWords();
    ~DecoderWords();
    DecoderWords(const DecoderWords&) = delete;
    DecoderWords& operator=(const DecoderWords&) = delete;

    // What was said, each message on one line.
    const QStringList& Said() const { return m_said; }

    void Add(const QString& words);

  private:
    QStringList m_said;
    DecoderWords* m_outer;
};

// `why`, with what the decoders said after it in brackets, on one line:
// "Unable to read image data (TIFFReadDirectory: ...; ...)". A message said
// more than once is given once, and at most the first four.
QString WithWords(const QString& why, const QStringList& said);

} // namespace pictures

#endif
