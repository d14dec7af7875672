// Renders the scalable program icon at the fixed sizes of the icon theme:
// rendericon SVG OUTDIR NAME SIZE... writes OUTDIR/SIZExSIZE/apps/NAME.png.
// Exits non-zero, naming the file, on any failure.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char **argv)
{
    // Runs during the build, where no display need exist.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments().mid(1);
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: rendericon SVG OUTDIR NAME SIZE...\n");
        return 2;
    }
    const QString svg = args.at(0);
    const QString name = args.at(2);
    for (const QString &sizeText : args.mid(3)) {
        bool ok = false;
        const int size = sizeText.toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "rendericon: %s is not a size\n", qPrintable(sizeText));
            return 2;
        }
        QImageReader reader(svg);
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "rendericon: %s cannot be read: %s\n", qPrintable(svg),
                         qPrintable(reader.errorString()));
            return 1;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args.at(1)).arg(size);
        const QString out = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QDir().mkpath(dir) || !image.save(out, "PNG")) {
            std::fprintf(stderr, "rendericon: %s cannot be written\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
