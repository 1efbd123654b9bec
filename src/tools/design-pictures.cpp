// Scales the mascot for the design's places at build time, as the window would at start:
//
//   design-pictures <mascot.jpg> <folder> <width>x<height>...
//
// writes <folder>/mascot-<width>x<height>.rgb32 for each size, the picture's 32-bit pixels row after row.

#include "ui/mascot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the image plugins, as the program finds them
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: design-pictures <mascot.jpg> <folder> <width>x<height>...\n");
        return 2;
    }
    const QImage jpeg(arguments.at(1));
    if (jpeg.isNull()) {
        std::fprintf(stderr, "design-pictures: cannot read %s\n", qUtf8Printable(arguments.at(1)));
        return 1;
    }
    QDir().mkpath(arguments.at(2));
    for (const QString& size : arguments.mid(3)) {
        const QStringList sides = size.split(u'x');
        const QSize pixels(sides.value(0).toInt(), sides.value(1).toInt());
        const QImage scaled = ui::scaledMascot(jpeg, pixels).convertToFormat(QImage::Format_RGB32);
        if (scaled.size() != pixels) {
            std::fprintf(stderr, "design-pictures: the mascot does not fill %s\n", qUtf8Printable(size));
            return 1;
        }
        QSaveFile file(QDir(arguments.at(2)).filePath(QFileInfo(ui::prescaledMascotPath(pixels)).fileName()));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(scaled.constBits()), scaled.sizeInBytes()) !=
                scaled.sizeInBytes() ||
            !file.commit()) {
            std::fprintf(stderr, "design-pictures: cannot write %s\n", qUtf8Printable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
