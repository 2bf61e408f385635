// Renders the program's icon into an icon theme tree: OUTDIR/<N>x<N>/apps/orbqz.png for each size.
#include "shell/ui/look.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: render-icons PASTA\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen"); // runs while building, with no display
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        if (!QDir().mkpath(dir) || !orbqz::ui::artwork::appIcon(size).save(dir + QStringLiteral("/orbqz.png"))) {
            std::fprintf(stderr, "render-icons: não foi possível gravar em %s\n", qUtf8Printable(dir));
            return 1;
        }
    }
    return 0;
}
