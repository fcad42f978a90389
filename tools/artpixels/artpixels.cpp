// Writes the main window's pictures as a C++ source of pixels, for the
// program to build in: each PNG is decoded here, at build time, so the
// program decodes none at start-up (designer/art/art.h).
//
//   artpixels OUTPUT.cpp PNG...
//
// Each picture is named after its file, without ".png", and keeps the
// format and the pixels that QImage decodes the file to, word for word, so
// it draws exactly as the decoded file did. Only 32-bit formats are taken.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QTextStream>

#include <cstdio>

namespace {

const char* FormatName(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGB32:
        return "QImage::Format_RGB32";
    case QImage::Format_ARGB32:
        return "QImage::Format_ARGB32";
    case QImage::Format_ARGB32_Premultiplied:
        return "QImage::Format_ARGB32_Premultiplied";
    default:
        return nullptr;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: artpixels OUTPUT.cpp PNG...\n", stderr);
        return 2;
    }
    QString table;
    QString arrays;
    QTextStream pixels(&arrays);
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QImage image(path, "PNG");
        const char* format = FormatName(image.format());
        if (image.isNull() || format == nullptr) {
            std::fprintf(stderr, "artpixels: %s: not a PNG that decodes to 32-bit pixels\n",
                         argv[i]);
            return 1;
        }
        const QString name = QFileInfo(path).completeBaseName();
        pixels << "alignas(16) const uint32_t k_" << name << "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                pixels << ((x % 8) == 0 ? "\n    " : " ") << "0x"
                       << QString::number(row[x], 16).rightJustified(8, QLatin1Char('0')) << ",";
        }
        pixels << "\n};\n";
        table += QStringLiteral("    {\"%1\", %2, %3, %4, k_%1},\n")
                     .arg(name)
                     .arg(image.width())
                     .arg(image.height())
                     .arg(QLatin1String(format));
    }

    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "artpixels: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream text(&out);
    text << "// Made by tools/artpixels from designer/art's PNGs at build time.\n"
         << "#include \"designer/art/art_pixels.h\"\n\n"
         << "namespace art {\n\nnamespace {\n\n"
         << arrays << "\n} // namespace\n\n"
         << "const BuiltInPicture kBuiltInPictures[] = {\n"
         << table << "};\n\n"
         << "const std::size_t kBuiltInPictureCount = std::size(kBuiltInPictures);\n\n"
         << "} // namespace art\n";
    text.flush();
    if (!out.commit()) {
        std::fprintf(stderr, "artpixels: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
