// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/desktop_seams.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ui {
class MainWindow;
}

namespace setezor {

class LinkLabel;

// The main window: the lookups page, the result page, the About page and the
// providers page. Every handler's error ends in the application's error box.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(DesktopSeams seams = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    void lookUpAddress();
    void checkDomain();

    std::filesystem::path requestFile() const;
    std::filesystem::path resultFile() const;

private:
    void placeOnScreen();
    void applyDesign();
    void bindHandlers();
    // The providers page's controls, row by row; row 1's name is a link, the
    // others plain captions.
    struct ProviderRow {
        QWidget* name;
        LinkLabel* details;
        LinkLabel* site;
    };
    std::array<ProviderRow, providers.size()> providerRows() const;
    // Every link label and what a click on it opens.
    std::vector<std::pair<LinkLabel*, std::string>> linkTargets() const;
    void bindLinkLabels();
    void runGuarded(const std::function<void()>& handler);
    void runLookup(const FormRequest& request);
    void openResultLink(const QUrl& url);

    std::unique_ptr<Ui::MainWindow> ui;
    DesktopSeams seams_;
    WindowLookup lookup_;
};

} // namespace setezor
