// SPDX-License-Identifier: MIT
#include "backend.h"

#include <QCoreApplication>
#include <QStringList>

namespace platform {

namespace {

// In order of preference: the Qt one is the fallback that works everywhere.
constexpr Backend Preference[] = {Backend::X11, Backend::Wayland, Backend::Qt};

} // namespace

QString backendName(Backend backend)
{
    switch (backend) {
    case Backend::X11:
        return QStringLiteral("x11");
    case Backend::Wayland:
        return QStringLiteral("wayland");
    case Backend::Qt:
        return QStringLiteral("qt");
    }
    return {};
}

BackendChoice chooseBackend(const QString &forced, const std::function<bool(Backend)> &usable)
{
    const auto isUsable = [&](Backend b) { return b == Backend::Qt || usable(b); };
    Backend automatic = Backend::Qt;
    for (Backend b : Preference) {
        if (isUsable(b)) {
            automatic = b;
            break;
        }
    }
    if (forced.isEmpty())
        return {automatic, {}};

    QStringList names;
    for (Backend b : Preference) {
        if (forced.compare(backendName(b), Qt::CaseInsensitive) == 0) {
            if (isUsable(b))
                return {b, {}};
            return {automatic, QCoreApplication::translate(
                                    "platform", "specklet: SPECKLET_BACKEND=%1 cannot be used here; using %2")
                                   .arg(forced, backendName(automatic))};
        }
        names.append(backendName(b));
    }
    return {automatic, QCoreApplication::translate(
                            "platform", "specklet: SPECKLET_BACKEND=%1 names no backend (%2); using %3")
                           .arg(forced, names.join(QStringLiteral(", ")), backendName(automatic))};
}

} // namespace platform
