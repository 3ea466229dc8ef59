// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "app/error_text.h"
#include "app/gateway_start.h"
#include "app/window_look.h"
#include "forms/offered_extensions.h"
#include "ui_main_window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QUrl>

#include <utility>

namespace setezor {

namespace {

// Placed where designed, not centred; the form file only keeps the size.
constexpr QPoint designedPosition{196, 106};

// Captions take the size of their text; centred ones keep their centre.
void sizeLabelsToCaptions(QWidget* page)
{
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->wordWrap())
            continue;
        label->ensurePolished();
        const QPoint centre = label->geometry().center();
        label->adjustSize();
        if (label->alignment() & Qt::AlignHCenter)
            label->move(centre.x() - label->width() / 2, label->y());
    }
    for (LinkLabel* link : page->findChildren<LinkLabel*>()) {
        link->ensurePolished();
        link->adjustSize();
    }
}

// Enter on a focused push button presses it, as Space does: a keyboard
// user's habit on every desktop. Enter anywhere else still starts nothing.
class EnterPressesButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
};

} // namespace

MainWindow::MainWindow(DesktopSeams seams, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::MainWindow>())
    , seams_(std::move(seams))
    , lookup_({
          .localAddress = seams_.localAddress,
          .poster = seams_.makeFormPost(),
          .scratchDir = seams_.scratchDir,
          .ownGateway = seams_.ownGateway,
          .startGateway = startOwnGateway,
          .answered = [this] { ui->pages->setCurrentIndex(1); },
          .progress =
              [this](const std::string& progress) {
                  ui->pages->setCurrentIndex(1);
                  ui->resultView->showProgress(progress);
              },
      })
{
    useDesignedFont(*this);
    ui->setupUi(this);
    applyRoleLooks(*this);
    applyDesign();
    bindHandlers();
    bindLinkLabels();
}

MainWindow::~MainWindow() = default;

// Where designed, unless that would put part of the window off the screen
// (a small screen, or a large scale factor).
void MainWindow::placeOnScreen()
{
    QRect placed(designedPosition, size());
    const QRect available = screen()->availableGeometry();
    placed.moveRight(std::min(placed.right(), available.right()));
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    move(std::max(placed.left(), available.left()), std::max(placed.top(), available.top()));
}

void MainWindow::applyDesign()
{
    placeOnScreen();
    // The extension stays exactly as typed, letter case too: no completion
    // while typing, and Enter does not swap the text for a list item that
    // matches it regardless of case. The list still opens with its items.
    for (const std::string_view extension : offeredExtensions)
        ui->extensionBox->addItem(QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size())));
    ui->extensionBox->setCompleter(nullptr);
    ui->extensionBox->setDuplicatesEnabled(true);
    ui->extensionBox->setInsertPolicy(QComboBox::NoInsert);
    ui->extensionBox->setCurrentIndex(-1);
    ui->extensionBox->setToolTip("Несколько зон — через запятую; * — все зоны списка и ещё .рф и .su");
    // The box's own line is what a screen reader lands on when typing into it.
    ui->extensionBox->lineEdit()->setAccessibleName(ui->extensionBox->accessibleName());
    auto* enterPresses = new EnterPressesButtons(this);
    for (QPushButton* button : {ui->lookUpAddressButton, ui->checkDomainButton})
        button->installEventFilter(enterPresses);

    const QString homeSite = QString::fromStdString(seams_.links.homeSite);
    ui->homeSiteLink->setText(homeSite);
    ui->aboutHomeSiteLink->setText(homeSite);
    ui->supportMailLink->setText(QString::fromStdString(seams_.links.supportMail));
    const auto rows = providerRows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const QString name = QString::fromUtf8(providers[row].name.data(), providers[row].name.size());
        // A link label and a caption both have a text property.
        rows[row].name->setProperty("text", name);
        rows[row].site->setText("Перейти на сайт " + name);
    }
    // A page's captions are measured when it is shown: measuring text loads
    // its font, and the pages behind the first use fonts of their own.
    sizeLabelsToCaptions(ui->pages->currentWidget());
    connect(ui->pages, &QTabWidget::currentChanged, this,
            [this] { sizeLabelsToCaptions(ui->pages->currentWidget()); });
}

void MainWindow::bindHandlers()
{
    connect(ui->lookUpAddressButton, &QPushButton::clicked, this, [this] { runGuarded([this] { lookUpAddress(); }); });
    connect(ui->checkDomainButton, &QPushButton::clicked, this, [this] { runGuarded([this] { checkDomain(); }); });
    connect(ui->resultView, &ResultView::resultShown, this, [this] { runGuarded([this] { lookup_.forgetShownResult(); }); });
    connect(ui->resultView, &ResultView::linkClicked, this, &MainWindow::openResultLink);
}

std::array<MainWindow::ProviderRow, providers.size()> MainWindow::providerRows() const
{
    return {{
        {ui->provider1NameLink, ui->provider1DetailsLink, ui->provider1SiteLink},
        {ui->provider2Name, ui->provider2DetailsLink, ui->provider2SiteLink},
        {ui->provider3Name, ui->provider3DetailsLink, ui->provider3SiteLink},
        {ui->provider4Name, ui->provider4DetailsLink, ui->provider4SiteLink},
        {ui->provider5Name, ui->provider5DetailsLink, ui->provider5SiteLink},
        {ui->provider6Name, ui->provider6DetailsLink, ui->provider6SiteLink},
        {ui->provider7Name, ui->provider7DetailsLink, ui->provider7SiteLink},
        {ui->provider8Name, ui->provider8DetailsLink, ui->provider8SiteLink},
        {ui->provider9Name, ui->provider9DetailsLink, ui->provider9SiteLink},
    }};
}

std::vector<std::pair<LinkLabel*, std::string>> MainWindow::linkTargets() const
{
    const LinkTargets& links = seams_.links;
    std::vector<std::pair<LinkLabel*, std::string>> targets = {
        {ui->registrationLink, links.nameRegistration()},
        {ui->booksLink, links.bookshopUrl},
        {ui->homeSiteLink, links.homePage()},
        {ui->aboutHomeSiteLink, links.homePage()},
        {ui->supportMailLink, links.mailToSupport()},
        {ui->provider1NameLink, links.redirector(providers[0], RedirectedFrom::ProviderName)},
    };
    const auto rows = providerRows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        targets.emplace_back(rows[row].details, links.providerDetails(providers[row]));
        targets.emplace_back(rows[row].site, links.goToSite(providers[row]));
    }
    return targets;
}

void MainWindow::bindLinkLabels()
{
    for (auto& [label, target] : linkTargets())
        connect(label, &LinkLabel::clicked, this, [this, url = QUrl(QString::fromStdString(target))] {
            runGuarded([&] { seams_.openUrl(url); });
        });
}

void MainWindow::runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        const std::string title = applicationTitle(QCoreApplication::applicationFilePath().toStdString());
        seams_.errorBox(this, QString::fromStdString(title), QString::fromStdString(errorBoxText(error.what())));
    }
}

void MainWindow::lookUpAddress()
{
    runLookup(ipLookup(seams_.services, ui->addressEdit->text().toStdString()));
}

void MainWindow::checkDomain()
{
    runLookup(domainCheck(seams_.services, ui->nameEdit->text().toStdString(), ui->extensionBox->currentText().toStdString()));
}

// Either lookup, and what it leaves to show: a warning, or the result page.
void MainWindow::runLookup(const FormRequest& request)
{
    // Busy over the pages while the lookup runs; links keep their own cursors.
    ui->pages->setCursor(Qt::BusyCursor);
    const auto idleAgain = qScopeGuard([this] { ui->pages->unsetCursor(); });
    const LookupOutcome outcome = lookup_.run(request);
    if (!outcome.connected)
        return seams_.warningBox(this, "Ошибка", "Отсутствует подключение к интернету");
    ui->resultView->showResultFile(QString::fromStdString(outcome.resultFile.string()));
}

std::filesystem::path MainWindow::requestFile() const
{
    return lookup_.requestFile();
}

std::filesystem::path MainWindow::resultFile() const
{
    return lookup_.resultFile();
}

void MainWindow::openResultLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https")
        seams_.openUrl(url);
    // A result's mail link opens a message to its address and nothing more:
    // some mail programs attach the files a query names.
    if (scheme == "mailto") {
        QUrl address;
        address.setScheme("mailto");
        address.setPath(url.path());
        seams_.openUrl(address);
    }
}

} // namespace setezor
