// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "app/error_text.h"
#include "app/window_look.h"
#include "forms/offered_extensions.h"
#include "lookup/form_requests.h"
#include "lookup/pre_block.h"
#include "ui_main_window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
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

// Holds a value for a scope, then gives back the one before.
template <class Value>
class ScopedValue {
public:
    ScopedValue(Value& held, Value now)
        : held_(held)
        , before_(std::exchange(held, now))
    {
    }
    ~ScopedValue() { held_ = before_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    Value& held_;
    Value before_;
};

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
    , scratch_(seams_.scratchDir)
    , formPost_(seams_.makeFormPost())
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
    connect(ui->resultView, &ResultView::resultShown, this, [this] { runGuarded([this] { forgetShownResult(); }); });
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
        {ui->provider1NameLink, links.redirector(providers[0], false)},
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

// The same steps for both lookups: the form to the service, the service's
// answer (a failure page as well as a result) to the result page.
void MainWindow::runLookup(const FormRequest& request)
{
    refuseWhileRunning();
    const ScopedValue running(running_, Running::Lookup);
    const std::string localAddress = seams_.localAddress();
    if (localAddress == "0.0.0.0" || localAddress == "127.0.0.1") {
        seams_.warningBox(this, "Ошибка", "Отсутствует подключение к интернету");
        return;
    }
    scratch_.prepare();
    writeRequestFile(requestFile(), request.formBody);
    const FormAnswer answer = serviceAnswer(request.formAddress);
    ui->pages->setCurrentIndex(1);
    std::error_code ignored; // deletions are best-effort: a missing file is no error
    if (request.deletesRequestFile)
        std::filesystem::remove(requestFile(), ignored);
    writeResultFile(resultFile(), extractPreBlock(answer.body.view()));
    ui->resultView->showResultFile(QString::fromStdString(resultFile().string()));
    // Only the file this lookup left: one it did not write is not its to delete.
    if (request.deletesHeaderFile && answer.headerFileWritten)
        std::filesystem::remove(headerFileName, ignored);
}

// The window handles its events while a lookup waits (for its answer, or for
// the gateway to start): a click then is refused before it touches the
// scratch files the running lookup uses.
void MainWindow::refuseWhileRunning() const
{
    switch (running_) {
    case Running::Nothing: return;
    case Running::Lookup: throw std::runtime_error("Already connected");
    case Running::GatewayStart:
        throw std::runtime_error("Шлюз Сетезора ещё запускается: повторите запрос, когда придёт ответ на первый");
    }
}

// The window's own gateway is posted to only where it listens as root's or
// the user's, and started where nothing listens; its answer must be one the
// gateway gives. Any other service's answers and failures stand as they come.
FormAnswer MainWindow::serviceAnswer(const std::string& formAddress)
{
    if (!seams_.ownGateway.serves(formAddress))
        return postRequestFile(formAddress, Redirects::Follow);
    if (!ownGatewayListens(seams_.ownGateway)) {
        const ScopedValue starting(running_, Running::GatewayStart);
        startOwnGateway(seams_.ownGateway);
    }
    FormAnswer answer = postRequestFile(formAddress, Redirects::Refuse);
    requireGatewayAnswer(seams_.ownGateway, answer);
    return answer;
}

FormAnswer MainWindow::postRequestFile(const std::string& formAddress, Redirects redirects)
{
    return formPost_->post(formAddress, requestFile(), redirects);
}

void MainWindow::forgetShownResult()
{
    std::error_code ignored;
    std::filesystem::remove(resultFile(), ignored);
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
