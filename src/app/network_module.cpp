// SPDX-License-Identifier: GPL-3.0-or-later
#include "network_module.h"

#include "build_settings.h"

#include <QFileInfo>
#include <QLibrary>

#include <stdexcept>

namespace setezor {

std::unique_ptr<FormPost> loadFormPost(const QString& programDir)
{
    const QString beside = programDir + "/setezor-net.so";
    const QString installed = programDir + "/" + settings::netModuleFromProgram + "/setezor-net.so";
    // The order matters: where both files exist, the one beside the program is taken and the
    // installed one is not tried.
    for (const QString& path : {beside, installed}) {
        if (!QFileInfo::exists(path))
            continue;
        // Loaded for the rest of the run: QLibrary unloads only when asked.
        QLibrary module(QFileInfo(path).canonicalFilePath());
        using MakePost = FormPost* (*)();
        // Resolving loads the module first if needed, so null means either a failed load or a
        // missing symbol; errorString() tells which.
        const auto make = reinterpret_cast<MakePost>(module.resolve("setezor_new_form_post"));
        if (!make)
            throw std::runtime_error("Модуль сети " + path.toStdString() + " не загружен: " + module.errorString().toStdString());
        // The module's function hands over a new object, owned by the caller from here on.
        return std::unique_ptr<FormPost>(make());
    }
    throw std::runtime_error("Не найден модуль сети " + QFileInfo(installed).absoluteFilePath().toStdString()
                             + ": переустановите программу");
}

} // namespace setezor
