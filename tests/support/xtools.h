#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

// Small helpers for tests that look at the X server from outside the program under test.
namespace testsupport {

// Waits until the X server has handled every request sent so far (and Qt has flushed its own).
void syncX();

// The screen's pixels in `area`, read straight from the X server (independent of the code under
// test).
QImage readScreen(const QRect &area);

// Runs a program to its end and returns its standard output; `ok` tells whether it exited 0.
QByteArray runTool(const QString &program, const QStringList &arguments, bool *ok = nullptr,
                   const QByteArray &input = {}, int timeoutMs = 10000);

// Real input through the XTest extension, as xdotool sends it.
void xdotool(const QStringList &arguments);

// The pointer's position as the X server reports it.
QPoint pointerPos();

} // namespace testsupport

namespace testsupport {

// How many X resources (windows, pixmaps, GCs, cursors, ...) this process's connection holds.
int xResourceCount();

// Resident memory of this process, in bytes.
qint64 residentBytes();

// Runs `step` (given the round, from 0) `rounds` times, after as many warm-up rounds as it takes
// to fill the caches, and says what grew meanwhile: the X resources this process holds, and its
// resident memory by more than 512 KiB (not measured under AddressSanitizer, whose quarantine
// keeps freed memory; its leak checker covers that build). Empty when nothing grew.
QString growthOver(int rounds, const std::function<void(int)> &step);

} // namespace testsupport
