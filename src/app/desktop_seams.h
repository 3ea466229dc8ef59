// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/message_boxes.h"
#include "http/exchange/form_poster.h"
#include "links/desktop_open.h"
#include "links/link_targets.h"
#include "lookup/window_lookup.h"
#include "system/local_address.h"

#include <QCoreApplication>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QUrl;
class QWidget;

namespace setezor {

// Everything the window reaches outside itself. The defaults are the real
// ones; tests put their own in place.
struct DesktopSeams {
    std::function<std::string()> localAddress = queryLocalAddress;
    std::function<void(QWidget*, const QString& caption, const QString& text)> warningBox = showWarningBox;
    std::function<void(QWidget*, const QString& caption, const QString& text)> errorBox = showErrorBox;
    std::function<void(const QUrl&)> openUrl = openWithDesktop;
    std::filesystem::path scratchDir = defaultScratchDir();
    LookupServices services = builtInServices();
    // Started when a form to it finds nothing listening.
    OwnGateway ownGateway = builtInGateway(QCoreApplication::applicationDirPath().toStdString());
    LinkTargets links = builtInLinkTargets();
    // What posts the forms.
    std::function<std::unique_ptr<FormPost>()> makeFormPost = [] { return std::make_unique<FormPoster>(); };
};

} // namespace setezor
