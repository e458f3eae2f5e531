// SPDX-License-Identifier: MIT
// specklet-make-assets: draws the committed pictures in assets/. main.cpp says how to run it.
//
//   palette.cpp   reduces an antialiased drawing to a small colour table
//   drawings.cpp  the icons, the logo's frames, the pointers and the label glyphs
//   output.cpp    writes PNG and GIF files (GIF through giflib) and the contact sheet
#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QList>
#include <QString>

namespace makeassets {

[[noreturn]] void fail(const QString &message);

// palette.cpp

// Maps every pixel to its nearest palette entry, without dithering.
QImage toIndexed(const QImage &source, const QList<QRgb> &palette);
// `source` as a palette image of at most `size` colours, keeping the `fixed` ones exactly.
QImage reduced(const QImage &source, const QList<QRgb> &fixed, int size = 16);

// drawings.cpp

QImage mainIcon(int size);
QImage aboutIcon();
// The one 256-entry palette that every logo frame uses.
QList<QRgb> logoFramePalette();
// Frame `i` of the turning logo, turned 10 * i degrees clockwise.
QImage logoFrame(int i, const QList<QRgb> &palette);
QImage dragPointer();
QImage probePointer();
QImage linkPointer();
QImage positionGlyph();
QImage sizeGlyph();

// output.cpp

// A GIF89a file of one image with a 256-entry global colour table and no extensions.
QByteArray encodeGif(const QImage &image);
// Reads `gif` back with Qt's GIF reader and fails unless it shows exactly `image`.
void checkGif(const QByteArray &gif, const QImage &image, const QString &what);
void writeFile(const QDir &dir, const QString &name, const QByteArray &bytes);
void writePng(const QDir &dir, const QString &name, const QImage &image);
QString logoFrameName(int i);
// Every picture in `dir` enlarged on dark, light and checkered ground, saved as `path`.
void writeContactSheet(const QDir &dir, const QString &path);

} // namespace makeassets
