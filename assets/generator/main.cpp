// SPDX-License-Identifier: MIT
// specklet-make-assets ASSETS_DIR [CONTACT_SHEET.png]: draws every picture in assets/ and writes
// it into ASSETS_DIR.
//
// The pictures are committed and an ordinary build never runs this program. After changing a
// drawing, remake them from the top of the source tree with
//
//     cmake --build build --target specklet-make-assets
//     build/assets/specklet-make-assets assets /tmp/assets-sheet.png
//
// The optional second argument writes an enlarged contact sheet of everything on dark, light and
// checkered backgrounds; look at it before committing. Every logo frame is read back through
// Qt's GIF reader before it is written.

#include "generator.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace makeassets {

void fail(const QString &message)
{
    std::fprintf(stderr, "specklet-make-assets: %s\n", qPrintable(message));
    std::exit(1);
}

} // namespace makeassets

int main(int argc, char **argv)
{
    using namespace makeassets;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: specklet-make-assets ASSETS_DIR [CONTACT_SHEET.png]\n");
        return 2;
    }
    const QDir dir(args.at(1));
    if (!dir.exists())
        fail(QStringLiteral("no such folder: %1").arg(args.at(1)));

    writePng(dir, QStringLiteral("icon.png"), mainIcon(32));
    writePng(dir, QStringLiteral("icon-256.png"), mainIcon(256));
    writePng(dir, QStringLiteral("about.png"), aboutIcon());
    writePng(dir, QStringLiteral("drag.png"), dragPointer());
    writePng(dir, QStringLiteral("probe.png"), probePointer());
    writePng(dir, QStringLiteral("link.png"), linkPointer());
    writePng(dir, QStringLiteral("position.png"), positionGlyph());
    writePng(dir, QStringLiteral("size.png"), sizeGlyph());

    const QList<QRgb> palette = logoFramePalette();
    for (int i = 0; i < 36; ++i) {
        const QImage frame = logoFrame(i, palette);
        const QByteArray gif = encodeGif(frame);
        checkGif(gif, frame, logoFrameName(i));
        writeFile(dir, logoFrameName(i), gif);
    }

    if (args.size() == 3)
        writeContactSheet(dir, args.at(2));
    return 0;
}
