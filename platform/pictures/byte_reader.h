// Bytes of a device one at a time, read in chunks: for the checks that walk
// a picture's data beside Qt's readers. Included by this folder alone.
#ifndef QUILTMARK_PLATFORM_PICTURES_BYTE_READER_H
#define QUILTMARK_PLATFORM_PICTURES_BYTE_READER_H

#include <QByteArray>
#include <QIODevice>

#include <cstdint>

namespace pictures {

class ByteReader {
  public:
    // Reads `device` from where it stands.
    explicit ByteReader(QIODevice& device) : m_device(device) {}

    // The next byte; -1 at the device's end.
    int Next() {
        if (m_at == m_chunk.size() && !Refill()) return -1;
        return static_cast<uint8_t>(m_chunk[m_at++]);
    }

    // Passes `count` bytes; false when the device ends first.
    bool Skip(qint64 count) {
        while (count > 0) {
            if (m_at == m_chunk.size() && !Refill()) return false;
            const qint64 step = qMin<qint64>(count, m_chunk.size() - m_at);
            m_at += step;
            count -= step;
        }
        return true;
    }

    // A 16-bit little-endian number; -1 when the device ends first.
    int Number16() {
        const int low = Next();
        const int high = Next();
        return low < 0 || high < 0 ? -1 : low | high << 8;
    }

  private:
    bool Refill() {
        m_chunk = m_device.read(64 * 1024);
        m_at = 0;
        return !m_chunk.isEmpty();
    }

    QIODevice& m_device;
    QByteArray m_chunk;
    qsizetype m_at = 0;
};

} // namespace pictures

#endif
