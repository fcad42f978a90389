#include "platform/pictures/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <new>

#include <jpeglib.h>

#include <jerror.h>

#include "platform/core/runtime_error.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/refusal.h"

namespace pictures {

namespace {

// A file of more scans than this is refused before its time is spent: a
// progressive file has about ten, and each scan costs a pass over the
// coefficients of the components it holds.
constexpr int kMaxScans = 500;
// The blocks of 8 x 8 coefficients that a file's scans may pass over in
// all: eight passes over three components of the largest picture taken. A
// progressive file of the largest size with libjpeg's ten scans makes
// about five; a pass costs from 2 ns a block (a band of coefficients that
// are all 0) to 20 ns (a refinement of a wide band), so a file refused for
// its work is refused within half a second.
constexpr qint64 kMaxScanBlocks = 8 * 3 * (kMaxPicturePixels / 64);
constexpr std::size_t kSourceBytes = 64 * 1024;
// The most libjpeg is handed at a time. With less than 512 bytes a block of
// a scan's MCU at hand, libjpeg-turbo decodes Huffman codes on its careful
// path, which warns of a code that no table holds; its fast path, taken on
// a fuller buffer, decodes such a code as 0 without a word, so a broken file
// would open.
constexpr std::size_t kHandedBytes = 511;
// Rows decoded at a time for a picture that is turned by a quarter: each
// goes to a column of the result, so a band of rows fills whole cache lines.
constexpr int kBandRows = 16;

// libjpeg-turbo writes QImage::Format_RGB32's bytes, 0xFF in the unused one.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32 = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32 = JCS_EXT_XRGB;
#endif

enum class Failure { None, Fatal, Damaged, TooManyScans, TooMuchWork };

// libjpeg's error manager, and what it found. Its error exit, and a warning
// of lost pixels, jump back to the setjmp of Guarded.
struct Errors {
    jpeg_error_mgr manager; // first: libjpeg sees only this
    std::jmp_buf jump;
    bool armed;
    Failure failure;
    bool cutShort;
    char message[JMSG_LENGTH_MAX];
    char endMessage[JMSG_LENGTH_MAX];
};

Errors& ErrorsOf(j_common_ptr info) {
    return *reinterpret_cast<Errors*>(info->err);
}

[[noreturn]] void Jump(j_common_ptr info, Failure failure) {
    Errors& errors = ErrorsOf(info);
    // Every call into libjpeg goes through Guarded.
    if (!errors.armed) std::abort();
    errors.failure = failure;
    std::longjmp(errors.jump, 1);
}

void ErrorExit(j_common_ptr info) {
    (*info->err->format_message)(info, ErrorsOf(info).message);
    Jump(info, Failure::Fatal);
}

// Warnings after which every pixel is still decoded from its own data.
bool LeavesPixelsWhole(int code) {
    switch (code) {
    case JWRN_EXTRANEOUS_DATA: // bytes skipped between segments, as cameras write
    case JWRN_NOT_SEQUENTIAL:  // unused fields of a sequential scan's header not zero
    case JWRN_JFIF_MAJOR:      // an unknown JFIF revision
    case JWRN_ADOBE_XFORM:     // an unknown colour transform; libjpeg's guess is taken
    case JWRN_BOGUS_ICC:       // a broken colour profile, which is not read
        return true;
    default:
        return false;
    }
}

void EmitMessage(j_common_ptr info, int level) {
    if (level >= 0) return; // trace messages
    Errors& errors = ErrorsOf(info);
    const int code = info->err->msg_code;
    if (LeavesPixelsWhole(code)) return;
    if (code == JWRN_JPEG_EOF) {
        // Not at once: when the data ends inside a scan, libjpeg goes on to
        // say which segment lost its pixels. The file is refused all the
        // same, even when the end came between scans.
        if (!errors.cutShort) (*info->err->format_message)(info, errors.endMessage);
        errors.cutShort = true;
        return;
    }
    (*info->err->format_message)(info, errors.message);
    Jump(info, Failure::Damaged);
}

void OutputMessage(j_common_ptr) {}

// The scans begun so far, counted as libjpeg reads their headers.
struct Progress {
    jpeg_progress_mgr manager; // first: libjpeg sees only this
    int scan;                  // the last scan counted
    qint64 blocks;             // the blocks of the scans counted
};

// Called before each step of reading and decoding, so a scan is counted
// once its header is read and before any of its data is decoded.
void Monitor(j_common_ptr common) {
    if (!common->is_decompressor) return;
    const auto info = reinterpret_cast<j_decompress_ptr>(common);
    Progress& progress = *reinterpret_cast<Progress*>(info->progress);
    if (info->input_scan_number == progress.scan) return;
    progress.scan = info->input_scan_number;
    if (progress.scan > kMaxScans) Jump(common, Failure::TooManyScans);
    for (int i = 0; i < info->comps_in_scan; ++i) {
        const jpeg_component_info& component = *info->cur_comp_info[i];
        progress.blocks += qint64(component.width_in_blocks) * component.height_in_blocks;
    }
    if (progress.blocks > kMaxScanBlocks) Jump(common, Failure::TooMuchWork);
}

// A data source reading the device in blocks, handed to libjpeg in parts of
// at most kHandedBytes.
struct Source {
    jpeg_source_mgr manager; // first: libjpeg sees only this
    QIODevice* device;
    std::size_t filled; // bytes of the buffer read from the device
    std::size_t handed; // of them, handed to libjpeg
    JOCTET buffer[kSourceBytes];
};

Source& SourceOf(j_decompress_ptr info) {
    return *reinterpret_cast<Source*>(info->src);
}

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    Source& source = SourceOf(info);
    if (source.handed == source.filled) {
        const qint64 read =
            source.device->read(reinterpret_cast<char*>(source.buffer), kSourceBytes);
        source.filled = read > 0 ? static_cast<std::size_t>(read) : 0;
        source.handed = 0;
    }
    if (source.filled == 0) {
        // As libjpeg's own sources do: a warning, and an end-of-image marker
        // in place of the rest.
        WARNMS(info, JWRN_JPEG_EOF);
        source.buffer[0] = 0xFF;
        source.buffer[1] = JPEG_EOI;
        source.manager.next_input_byte = source.buffer;
        source.manager.bytes_in_buffer = 2;
        return TRUE;
    }
    const std::size_t count = std::min(kHandedBytes, source.filled - source.handed);
    source.manager.next_input_byte = source.buffer + source.handed;
    source.manager.bytes_in_buffer = count;
    source.handed += count;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    Source& source = SourceOf(info);
    jpeg_source_mgr& manager = source.manager;
    if (static_cast<std::size_t>(count) <= manager.bytes_in_buffer) {
        manager.next_input_byte += count;
        manager.bytes_in_buffer -= static_cast<std::size_t>(count);
        return;
    }
    std::size_t beyond = static_cast<std::size_t>(count) - manager.bytes_in_buffer;
    manager.next_input_byte += manager.bytes_in_buffer;
    manager.bytes_in_buffer = 0;
    const std::size_t unhanded = source.filled - source.handed;
    if (beyond <= unhanded) {
        source.handed += beyond;
        return;
    }
    beyond -= unhanded;
    source.handed = source.filled;
    // A skip past the end shows as the end at the next read.
    source.device->skip(static_cast<qint64>(beyond));
}

void TermSource(j_decompress_ptr) {}

// Runs `step` with libjpeg's error exit armed; false when libjpeg jumped out
// of it. The jump skips `step`'s frames, so nothing there may have a
// destructor that matters.
template <typename Step> bool Guarded(Errors& errors, const Step& step) {
    errors.armed = true;
    if (setjmp(errors.jump) != 0) {
        errors.armed = false;
        return false;
    }
    step();
    errors.armed = false;
    return true;
}

// Where a stored pixel (x, y) of a width x height picture goes to be
// upright: its column and row swapped (a quarter turn), and x or y counted
// from the far side. Indexed by the EXIF orientation.
struct Turn {
    bool transposed, reverseX, reverseY;
};
constexpr Turn kTurns[9] = {
    {false, false, false}, {false, false, false}, {false, true, false},
    {false, true, true},   {false, false, true},  {true, false, false},
    {true, false, true},   {true, true, true},    {true, true, false},
};

// The decode's destination; plain values only, as it lives through jumps.
struct Rows {
    uchar* bits; // the upright picture's first row
    qsizetype stride;
    int width, height; // as decoded, before turning
    Turn turn;
    bool cmyk, adobe;
    uint32_t* band; // kBandRows rows of `width` when turn.transposed
};

// CMYK as libjpeg gives it, in place to RGB32. Adobe's files store the
// inks inverted (255 is no ink), which is how nearly every CMYK JPEG is
// written; the product with black is then the colour.
void CmykToRgb(uint32_t* row, int width, bool adobe) {
    const auto* bytes = reinterpret_cast<const uchar*>(row);
    for (int x = 0; x < width; ++x) {
        int c = bytes[4 * x], m = bytes[4 * x + 1], y = bytes[4 * x + 2], k = bytes[4 * x + 3];
        if (!adobe) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        row[x] = qRgb(k * c / 255, k * m / 255, k * y / 255);
    }
}

// A band of decoded rows, from stored row `first` on, into the columns of
// the upright picture.
void Scatter(const Rows& rows, int first, int count) {
    for (int x = 0; x < rows.width; ++x) {
        const int row = rows.turn.reverseX ? rows.width - 1 - x : x;
        auto* out = reinterpret_cast<uint32_t*>(rows.bits + rows.stride * row);
        const uint32_t* in = rows.band + x;
        if (rows.turn.reverseY) {
            uint32_t* at = out + (rows.height - 1 - first);
            for (int i = 0; i < count; ++i) at[-i] = in[std::size_t(i) * rows.width];
        } else {
            uint32_t* at = out + first;
            for (int i = 0; i < count; ++i) at[i] = in[std::size_t(i) * rows.width];
        }
    }
}

// Where the rows from stored row `first` on are decoded to: their places in
// the upright picture, or the band that Scatter turns.
void PointAt(const Rows& rows, int first, int count, JSAMPROW* pointers) {
    for (int i = 0; i < count; ++i) {
        const int y = first + i;
        pointers[i] =
            rows.turn.transposed
                ? reinterpret_cast<JSAMPROW>(rows.band + std::size_t(i) * rows.width)
                : rows.bits + rows.stride * (rows.turn.reverseY ? rows.height - 1 - y : y);
    }
}

void ReadRows(j_decompress_ptr info, JSAMPROW* pointers, int count) {
    for (int done = 0; done < count;) {
        const JDIMENSION got =
            jpeg_read_scanlines(info, pointers + done, static_cast<JDIMENSION>(count - done));
        // Cannot happen with a source that never suspends.
        if (got == 0) ERREXIT(info, JERR_INPUT_EMPTY);
        done += static_cast<int>(got);
    }
}

// The rows just read, as RGB32, in their upright places.
void PlaceRows(const Rows& rows, int first, int count, JSAMPROW* pointers) {
    for (int i = 0; i < count; ++i) {
        auto* row = reinterpret_cast<uint32_t*>(pointers[i]);
        if (rows.cmyk) CmykToRgb(row, rows.width, rows.adobe);
        if (!rows.turn.transposed && rows.turn.reverseX) std::reverse(row, row + rows.width);
    }
    if (rows.turn.transposed) Scatter(rows, first, count);
}

// Sets libjpeg's output for a decode at 1/denominator and `rows` for it,
// but for where the rows go; false when libjpeg gave up.
bool Prepare(j_decompress_ptr info, Errors& errors, int orientation, int denominator, Rows& rows) {
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : kRgb32;
    info->scale_num = 1;
    info->scale_denom = static_cast<unsigned>(denominator);
    if (!Guarded(errors, [info] { jpeg_calc_output_dimensions(info); })) return false;
    rows.width = static_cast<int>(info->output_width);
    rows.height = static_cast<int>(info->output_height);
    rows.turn = kTurns[orientation];
    rows.cmyk = cmyk;
    rows.adobe = info->saw_Adobe_marker;
    return true;
}

// Decodes every row into `rows`, or where `at` says; false when libjpeg
// gave up. Each call into libjpeg is guarded on its own, so that `at` may
// raise between them.
bool Run(j_decompress_ptr info, Errors& errors, const Rows& rows, const RowsAt* at) {
    if (!Guarded(errors, [info] { jpeg_start_decompress(info); })) return false;
    JSAMPROW pointers[kBandRows];
    while (info->output_scanline < info->output_height) {
        const int first = static_cast<int>(info->output_scanline);
        const int count = std::min(kBandRows, rows.height - first);
        if (at) {
            qsizetype stride = 0;
            uchar* bits = (*at)(first, count, stride);
            for (int i = 0; i < count; ++i) pointers[i] = bits + stride * i;
        } else {
            PointAt(rows, first, count, pointers);
        }
        if (!Guarded(errors, [&] { ReadRows(info, pointers, count); })) return false;
        PlaceRows(rows, first, count, pointers);
    }
    // Reads on to the end-of-image marker, so a file cut after its last
    // scan's data is found too.
    return Guarded(errors, [info] { jpeg_finish_decompress(info); });
}

qint64 Number(const uchar* at, int bytes, bool bigEndian) {
    qint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= qint64(at[bigEndian ? i : bytes - 1 - i]) << (8 * (bytes - 1 - i));
    return value;
}

} // namespace

bool IsJpeg(const QByteArray& start) {
    return start.size() >= 2 && uchar(start[0]) == 0xFF && uchar(start[1]) == 0xD8;
}

int ExifOrientation(const QByteArray& app1) {
    const QByteArray exif("Exif\0\0", 6);
    if (!app1.startsWith(exif)) return 1;
    const auto* tiff = reinterpret_cast<const uchar*>(app1.constData()) + exif.size();
    const qint64 size = app1.size() - exif.size();
    if (size < 8) return 1;
    bool big;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        big = true;
    else if (tiff[0] == 'I' && tiff[1] == 'I')
        big = false;
    else
        return 1;
    // A number of the TIFF data, -1 where it would lie past its end.
    const auto number = [&](qint64 at, int bytes) {
        return at >= 0 && at + bytes <= size ? Number(tiff + at, bytes, big) : -1;
    };
    if (number(2, 2) != 42) return 1;
    const qint64 ifd = number(4, 4);
    const qint64 entries = number(ifd, 2);
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 entry = ifd + 2 + 12 * i;
        if (number(entry, 2) != 0x0112) continue;
        const qint64 type = number(entry + 2, 2);
        // SHORT, as written, or LONG.
        const qint64 value = type == 3   ? number(entry + 8, 2)
                             : type == 4 ? number(entry + 8, 4)
                                         : -1;
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

struct JpegDecoder::State {
    jpeg_decompress_struct info{};
    Errors errors{};
    Source source{};
    Progress progress{};
    bool created = false;
    int orientation = 1;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

JpegDecoder::JpegDecoder(QIODevice& device, const QString& name)
    : m_state(std::make_unique<State>()), m_name(name) {
    State& state = *m_state;
    state.info.err = jpeg_std_error(&state.errors.manager);
    state.errors.manager.error_exit = ErrorExit;
    state.errors.manager.emit_message = EmitMessage;
    state.errors.manager.output_message = OutputMessage;
    state.source.device = &device;
    state.source.manager.init_source = InitSource;
    state.source.manager.fill_input_buffer = FillInput;
    state.source.manager.skip_input_data = SkipInput;
    state.source.manager.resync_to_restart = jpeg_resync_to_restart;
    state.source.manager.term_source = TermSource;
    state.progress.manager.progress_monitor = Monitor;
    const bool read = Guarded(state.errors, [&state] {
        jpeg_create_decompress(&state.info);
        state.created = true;
        state.info.src = &state.source.manager;
        state.info.progress = &state.progress.manager;
        jpeg_save_markers(&state.info, JPEG_APP0 + 1, 0xFFFF);
        jpeg_read_header(&state.info, TRUE);
    });
    if (!read) RefuseFailed();

    // The first Exif segment tells, as photo viewers take it.
    for (jpeg_saved_marker_ptr marker = state.info.marker_list; marker; marker = marker->next) {
        const QByteArray payload =
            QByteArray::fromRawData(reinterpret_cast<const char*>(marker->data),
                                    static_cast<qsizetype>(marker->data_length));
        if (marker->marker == JPEG_APP0 + 1 && payload.startsWith(QByteArray("Exif\0\0", 6))) {
            state.orientation = ExifOrientation(payload);
            break;
        }
    }
    CheckPictureSize(m_name, Size());
}

JpegDecoder::~JpegDecoder() = default;

QSize JpegDecoder::Size(int denominator) {
    const State& state = *m_state;
    // As libjpeg sizes a reduced decode: each side divided, rounded up.
    const auto side = [denominator](JDIMENSION length) {
        return static_cast<int>((qint64(length) + denominator - 1) / denominator);
    };
    const QSize stored(side(state.info.image_width), side(state.info.image_height));
    return kTurns[state.orientation].transposed ? stored.transposed() : stored;
}

qint64 JpegDecoder::DecodeBytes(int denominator) {
    const QSize size = Size(denominator);
    return qint64(size.width()) * size.height() * 4 + CoefficientBytes();
}

qint64 JpegDecoder::CoefficientBytes() {
    const jpeg_decompress_struct& info = m_state->info;
    qint64 bytes = 0;
    if (info.progressive_mode) {
        // A block of 64 coefficients of two bytes each.
        for (int c = 0; c < info.num_components; ++c)
            bytes += qint64(info.comp_info[c].width_in_blocks) *
                     info.comp_info[c].height_in_blocks * DCTSIZE2 * qint64(sizeof(JCOEF));
    }
    return bytes;
}

void JpegDecoder::Decode(QImage& image, int denominator) {
    State& state = *m_state;
    Rows rows{};
    if (!Prepare(&state.info, state.errors, state.orientation, denominator, rows)) RefuseFailed();
    const QSize upright =
        rows.turn.transposed ? QSize(rows.height, rows.width) : QSize(rows.width, rows.height);
    if (image.size() != upright || image.format() != QImage::Format_RGB32) {
        image = QImage();
        image = QImage(upright, QImage::Format_RGB32);
        if (image.isNull()) core::Raise(core::kErrOutOfMemory);
    }
    rows.bits = image.bits();
    rows.stride = image.bytesPerLine();
    std::unique_ptr<uint32_t[]> band;
    if (rows.turn.transposed) {
        band.reset(new (std::nothrow) uint32_t[std::size_t(rows.width) * kBandRows]);
        if (!band) core::Raise(core::kErrOutOfMemory);
        rows.band = band.get();
    }
    Finish(Run(&state.info, state.errors, rows, nullptr));
}

bool JpegDecoder::RowsUpright() const {
    const Turn& turn = kTurns[m_state->orientation];
    return !turn.transposed && !turn.reverseY;
}

void JpegDecoder::DecodeRows(const RowsAt& at) {
    State& state = *m_state;
    Rows rows{};
    if (!Prepare(&state.info, state.errors, state.orientation, 1, rows)) RefuseFailed();
    Finish(Run(&state.info, state.errors, rows, &at));
}

void JpegDecoder::Finish(bool decoded) const {
    if (!decoded) RefuseFailed();
    const Errors& errors = m_state->errors;
    if (errors.cutShort)
        Refuse(
            QStringLiteral("its data is broken (%1)").arg(QString::fromLatin1(errors.endMessage)));
}

void JpegDecoder::Refuse(const QString& why) const {
    RefusePicture(m_name, why);
}

void JpegDecoder::RefuseFailed() const {
    const Errors& errors = m_state->errors;
    switch (errors.failure) {
    case Failure::Damaged:
        Refuse(QStringLiteral("its data is broken (%1)").arg(QString::fromLatin1(errors.message)));
    case Failure::TooManyScans:
        Refuse(QStringLiteral("its data is broken (more than %1 scans)").arg(kMaxScans));
    case Failure::TooMuchWork:
        Refuse(QStringLiteral("its scans take too long to decode (more than %1 million blocks)")
                   .arg(kMaxScanBlocks / (1024 * 1024)));
    default:
        // libjpeg's reason is in errors.message; the words are the ones a
        // file that cannot be read has always been refused with.
        Refuse(QStringLiteral("Unable to read image data"));
    }
}

} // namespace pictures
