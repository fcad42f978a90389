#include "platform/pictures/png_decoder.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <spng.h>

#include "platform/core/runtime_error.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/refusal.h"

namespace pictures {

namespace {

// Where each of Adam7's seven passes puts its pixels across a row.
constexpr int kPassStart[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassStep[7] = {8, 8, 4, 4, 2, 2, 1};

// v * 255 / 65535, rounded, for every 16-bit v.
inline uint32_t To8(uint32_t v) {
    v += 128;
    return (v - (v >> 8)) >> 8;
}

} // namespace

bool IsPng(const QByteArray& start) {
    return start.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
}

struct PngDecoder::State {
    explicit State(QIODevice& device) : device(device) {}
    ~State() { spng_ctx_free(context); }

    // libspng's reads, most of a few bytes, served from a buffer of the file.
    static int Read(spng_ctx*, void* user, void* out, size_t length) {
        auto& state = *static_cast<State*>(user);
        auto* to = static_cast<char*>(out);
        while (length > 0) {
            if (state.at == state.buffer.size()) {
                state.buffer = state.device.read(64 * 1024);
                state.at = 0;
                if (state.buffer.isEmpty())
                    return state.device.atEnd() ? SPNG_IO_EOF : SPNG_IO_ERROR;
            }
            const std::size_t step = std::min(length, std::size_t(state.buffer.size() - state.at));
            std::memcpy(to, state.buffer.constData() + state.at, step);
            state.at += qsizetype(step);
            to += step;
            length -= step;
        }
        return 0;
    }

    QIODevice& device;
    QByteArray buffer;
    qsizetype at = 0;
    spng_ctx* context = nullptr;
    spng_ihdr header{};
};

PngDecoder::PngDecoder(QIODevice& device, const QString& name)
    : m_state(std::make_unique<State>(device)), m_name(name) {
    if (!device.seek(0)) Refuse(SPNG_IO_ERROR);
    spng_ctx* context = m_state->context = spng_ctx_new(0);
    if (context == nullptr) core::Raise(core::kErrOutOfMemory);
    // libspng takes no chunk larger than its chunks' total; the pixels' own
    // chunks count against neither.
    spng_set_chunk_limits(context, std::size_t(kMaxPngChunkBytes), std::size_t(kMaxPngChunkBytes));
    spng_set_option(context, SPNG_CHUNK_COUNT_LIMIT, kMaxPngChunks);
    spng_set_png_stream(context, State::Read, m_state.get());
    if (const int error = spng_get_ihdr(context, &m_state->header)) Refuse(error);
    CheckPictureSize(m_name, Size());
}

PngDecoder::~PngDecoder() = default;

QSize PngDecoder::Size() const {
    return QSize(int(m_state->header.width), int(m_state->header.height));
}

void PngDecoder::Decode(QImage& image) {
    spng_ctx* context = m_state->context;
    const spng_ihdr& header = m_state->header;
    const bool deep = header.bit_depth == 16;
    bool alpha = header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                 header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    // A grey picture of 1, 2 or 4 bits gets its transparent grey laid on
    // here: libspng leaves it out.
    int transparentGrey = -1;
    if (!alpha) {
        spng_trns trns{};
        const int error = spng_get_trns(context, &trns);
        if (error != 0 && error != SPNG_ECHUNKAVAIL) Refuse(error);
        alpha = error == 0;
        if (alpha && header.color_type == SPNG_COLOR_TYPE_GRAYSCALE && header.bit_depth < 8)
            transparentGrey = trns.gray * 255 / ((1 << header.bit_depth) - 1);
    }
    const int format = deep ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
    if (const int error = spng_decode_image(context, nullptr, 0, format,
                                            SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE))
        Refuse(error);

    const int width = int(header.width);
    image = QImage(width, int(header.height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) core::Raise(core::kErrOutOfMemory);
    const uint32_t opaque = alpha ? 0 : 0xFF000000u;
    std::vector<uint8_t> row;
    try {
        row.resize(std::size_t(width) * (deep ? 8 : 4));
    } catch (const std::bad_alloc&) {
        core::Raise(core::kErrOutOfMemory);
    }
    for (;;) {
        spng_row_info info{};
        if (const int error = spng_get_row_info(context, &info)) Refuse(error);
        const int decoded = spng_decode_row(context, row.data(), row.size());
        if (decoded != 0 && decoded != SPNG_EOI) Refuse(decoded);
        const bool interlaced = header.interlace_method != 0;
        const int start = interlaced ? kPassStart[info.pass] : 0;
        const int step = interlaced ? kPassStep[info.pass] : 1;
        auto* to = reinterpret_cast<uint32_t*>(image.scanLine(int(info.row_num)));
        if (deep) {
            const auto* from = reinterpret_cast<const uint16_t*>(row.data());
            for (int x = start; x < width; x += step) {
                const uint16_t* p = from + std::size_t(x) * 4;
                to[x] = (To8(p[3]) << 24 | To8(p[0]) << 16 | To8(p[1]) << 8 | To8(p[2])) | opaque;
            }
        } else {
            const uint8_t* from = row.data();
            for (int x = start; x < width; x += step) {
                const uint8_t* p = from + std::size_t(x) * 4;
                to[x] = (uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) |
                        opaque;
            }
            if (transparentGrey >= 0)
                for (int x = start; x < width; x += step)
                    if (from[std::size_t(x) * 4] == transparentGrey) to[x] &= 0x00FFFFFFu;
        }
        if (decoded == SPNG_EOI) break;
    }
}

void PngDecoder::Refuse(int error) const {
    switch (error) {
    case SPNG_IO_EOF:
        RefusePicture(m_name, QStringLiteral("its data is cut short"));
    case SPNG_IO_ERROR:
        RefusePicture(m_name, QStringLiteral("the file cannot be read"));
    case SPNG_EMEM:
        core::Raise(core::kErrOutOfMemory);
    case SPNG_ECHUNK_LIMITS:
        RefusePicture(m_name,
                      QStringLiteral("its text and other chunks pass the %1 MiB or the %2 chunks "
                                     "Quiltmark takes")
                          .arg(kMaxPngChunkBytes / (1024 * 1024))
                          .arg(kMaxPngChunks));
    default:
        RefusePicture(
            m_name,
            QStringLiteral("its data is broken (%1)").arg(QString::fromUtf8(spng_strerror(error))));
    }
}

} // namespace pictures
