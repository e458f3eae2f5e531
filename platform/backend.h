// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

namespace platform {

enum class Backend { X11, Wayland, Qt };

// The name SPECKLET_BACKEND gives a backend.
QString backendName(Backend backend);

struct BackendChoice
{
    Backend backend;
    QString complaint;   // one line for the user when the asked-for backend could not be had
};

// The backend to use. `forced` (the value of SPECKLET_BACKEND, any case) picks one when `usable`
// allows it; empty, it is not asked for. Otherwise the first usable one, in order of preference,
// and a complaint when `forced` named no backend or one that cannot run here. The Qt backend is
// always usable.
BackendChoice chooseBackend(const QString &forced, const std::function<bool(Backend)> &usable);

} // namespace platform
